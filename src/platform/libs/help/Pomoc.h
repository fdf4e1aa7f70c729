// The Help menu's windows of the application frame:
//  - the program manual (OTWORZINSTRUKCJE): the program folder's help file
//    "Pomoc/Instrukcja.pdf" in the desktop's viewer, or the maker's web site
//    when the file is not there;
//  - the online update (SPRAWDZWERSJE): the maker's web site, where the
//    installers of new versions are, in the desktop's browser; nothing is
//    downloaded or run by the program itself;
//  - the support contact window (PomocTechniczna): the program, its version,
//    the program folder and the data root, to give the maker's support;
//  - OPENWEB(address): a web address in the desktop's browser;
//  - the about box names the program and its version (oApp's cNumerWersji).
//  - the open-source licences window (LicencjeOpenSource): every third-party
//    component the program ships, with its licence text, from the folder
//    "licencje" the build lays into the program folder.
// Remote help and the privacy-policy window are not part of this build and
// say so in a notice instead of failing.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/runtime/PublicNames.h"

#include "platform/runtime/Status.h"

#include <string>
#include <vector>

namespace zv {

// The maker's web site.
inline constexpr const char *kAdresStrony = "https://www.zelvora.pl";
// The manual's file, relative to the program folder.
inline constexpr const char *kPlikInstrukcji = "Pomoc/Instrukcja.pdf";

// A third-party component the program ships and its licence text's file.
struct Licencja {
    std::string skladnik;
    std::string plik;
    std::string doCzego;
};
// The components of the program folder's licence index, or why there are none.
Result<std::vector<Licencja>> licencjeOpenSource();

// The about box's text: the program, its version and build.
std::string tekstOProgramie();
void OPROGRAMIE();
// The support window's text.
std::string tekstPomocyTechnicznej();
void OTWORZINSTRUKCJE();
void SPRAWDZWERSJE();
// Opens an http or https address; false (nothing opened) for anything else.
bool OPENWEB(const std::string &address);

// The program manual as the program holds it (`oInstrukcja`): show and open
// both open it (OTWORZINSTRUKCJE). A page of the web help it is made with
// is kept, but the manual file opens at its beginning.
class Instrukcja : public Object {
public:
    explicit Instrukcja(std::string strona = {}) : m_strona(std::move(strona)) {}
    static const ClassInfo &info();
    const ClassInfo &classInfo() const override { return info(); }

    void show() const;
    void open() const { show(); }
    const std::string &strona() const { return m_strona; }

private:
    std::string m_strona;
};

void registerHelpPublicNames(PublicNames &names);

} // namespace zv
