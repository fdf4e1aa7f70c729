// zv-uzytkownicy: keeps the list of users of the network edition (see
// platform/libs/core/Uzytkownicy.h and docs/administration.md). Passwords are read from
// the standard input, never from the command line.
#include "platform/libs/core/Uzytkownicy.h"
#include "platform/os/Terminal.h"
#include "tools/AdministratorTool.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

using zv::Result;
using zv::Status;
using zv::Uzytkownicy;

constexpr const char *kUsage = "Użycie: zv-uzytkownicy PLIK POLECENIE\n"
                               "  lista\n"
                               "  dodaj NAZWA [administrator]   hasło ze standardowego wejścia\n"
                               "  haslo NAZWA                   nowe hasło ze standardowego wejścia\n"
                               "  administrator NAZWA tak|nie\n"
                               "  odmow NAZWA \"PRAWO\"           np. odmow jan 'Otworzenie okna \"Firma\"'\n"
                               "  zezwol NAZWA \"PRAWO\"\n";

constexpr zv::tools::AdministratorTool kTool{"zv-uzytkownicy", kUsage};

int fail(const std::string &message)
{
    return kTool.fail(message);
}

Result<std::string> newPassword()
{
    Result<std::string> password = zv::os::readSecretLine("Hasło: ");
    if (!password)
        return password;
    if (zv::os::inputIsTerminal()) {
        Result<std::string> again = zv::os::readSecretLine("Powtórz hasło: ");
        if (!again || again.value() != password.value())
            return Status::invalidArgument("hasła nie są takie same");
    }
    return password;
}

void list(const Uzytkownicy &users)
{
    for (const zv::Uzytkownik &user : users.lista()) {
        std::cout << user.nazwa << (user.administrator ? " (administrator)" : "") << "\n";
        for (const std::string &right : user.odmowy)
            std::cout << "  odmowa: " << right << "\n";
    }
}

int run(const std::string &path, const std::vector<std::string> &args)
{
    const std::string &command = args[0];
    Result<Uzytkownicy> read = Uzytkownicy::wczytaj(path);
    const bool missing = !read && read.status().kind() == Status::Kind::NotFound;
    if (!read && !(missing && command == "dodaj"))
        return fail(path + ": " + read.status().message());
    Uzytkownicy users = read ? std::move(read.value()) : Uzytkownicy::nowy(path);

    if (command == "lista" && args.size() == 1) {
        list(users);
        return 0;
    }
    if (args.size() < 2)
        return fail(std::string("brak nazwy użytkownika\n") + kUsage);
    const std::string &name = args[1];
    const bool exists = users.istnieje(name);
    if (command == "dodaj" && exists)
        return fail("użytkownik " + name + " już istnieje");
    if (command != "dodaj" && !exists)
        return fail("nie ma użytkownika " + name);

    if ((command == "dodaj" && args.size() <= 3) || (command == "haslo" && args.size() == 2)) {
        if (args.size() == 3 && args[2] != "administrator")
            return fail(kUsage);
        Result<std::string> password = newPassword();
        if (!password)
            return fail(password.status().message());
        if (Status set = users.ustawHaslo(name, password.value()); !set)
            return fail(set.message());
        if (command == "dodaj")
            users.ustawAdministratora(name, args.size() == 3);
    } else if (command == "administrator" && args.size() == 3 && (args[2] == "tak" || args[2] == "nie")) {
        users.ustawAdministratora(name, args[2] == "tak");
    } else if (command == "odmow" && args.size() == 3) {
        users.odmow(name, args[2]);
    } else if (command == "zezwol" && args.size() == 3) {
        users.zezwol(name, args[2]);
    } else {
        return fail(kUsage);
    }
    if (Status saved = users.zapisz(); !saved)
        return fail(path + ": " + saved.message());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return kTool.run(argc, argv, 2, [](const std::vector<std::string> &args) {
        return run(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
    });
}
