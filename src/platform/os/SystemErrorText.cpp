#include "platform/os/SystemErrorText.h"

#include <cerrno>

namespace zv::os {

std::string systemErrorText(int errnoValue)
{
    switch (errnoValue) {
    case ENOSPC: return "brak miejsca na dysku";
    case EDQUOT: return "przekroczony limit miejsca na dysku";
    case EACCES:
    case EPERM: return "brak uprawnień do pliku";
    case ENOENT: return "plik nie istnieje";
    case ENOTDIR: return "część ścieżki nie jest folderem";
    case EIO: return "błąd odczytu lub zapisu dysku";
    case EROFS: return "dysk jest tylko do odczytu";
    case ENOMEM: return "brak pamięci";
    case EMFILE:
    case ENFILE: return "zbyt wiele otwartych plików";
    case EISDIR: return "wskazana ścieżka jest folderem";
    case EEXIST: return "plik już istnieje";
    case EBUSY:
    case ETXTBSY: return "plik jest używany przez inny program";
    case ENAMETOOLONG: return "zbyt długa nazwa pliku";
    case EFBIG: return "plik jest zbyt duży";
    case EINVAL: return "nieprawidłowy argument";
    case ENOTEMPTY: return "folder nie jest pusty";
    case EAGAIN: return "plik jest zablokowany przez inny program";
    case ENOLCK: return "brak wolnych blokad plików";
    case EXDEV: return "nie można przenieść pliku na inny dysk";
    case ELOOP: return "zbyt wiele dowiązań w ścieżce";
    case ESTALE: return "utracono połączenie z dyskiem sieciowym";
    case ENOTSUP: return "dysk nie obsługuje tej operacji";
    default: return "błąd systemu nr " + std::to_string(errnoValue);
    }
}

} // namespace zv::os
