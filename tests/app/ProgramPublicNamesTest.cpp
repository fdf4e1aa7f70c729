// The program's own table of public names, registered as the executable
// registers it: every name that macro texts, the toolbar's functions and the
// module libraries are documented to reach is there, as a class or a
// function.
#include "app/Program.h"
#include "platform/runtime/Session.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

const char *const kClasses[] = {
    "ARCHIWUMWCHMURZE",
    "ARCHIWUMWCHMURZEPIERWSZYSTART",
    "ZAKONCZOKRES",
    "PRZEGLADARKAZAKONCZENIAOKRESU",
    "POLEMAKRZAKONCZENIAOKRESU",
    "POLEZAKONCZOKRESHASLO",
    "OPCJEZAKONCZOKRES",
    "OPCJEZAKONCZOKRESZALACZNIK",
    "BACKDOWN",
    "BACKUP",
    "BIURO",
    "EDYCJAFIRMY",
    "EDYCJAOSOBYUPRAWNIONEJDOWYSTAWIANIAFAKTUR",
    "EDYCJAROKU",
    "EDYCJASKROTU",
    "EDYCJASTAWEKVAT",
    "EDYCJASTAWEKRYCZALTU",
    "EDYCJAWSPOLNIKOW",
    "HISTORIAZMIAN",
    "KSIEGOWANIEFPDOPKPIR",
    "KSIEGOWANIEZUSDOPKPIR",
    "KSIEGOWANIEZDROWOTNEDOPKPIR",
    "OKNOOKRESOWZWOLNIENIAWSPOLNIKA",
    "SKLADKIODLICZANEWDANYMMIESIACU",
    "NOWOSCI",
    "OKNO",
    "OKNOKREATORA",
    "OKNOKREATORAMODALNE",
    "PIERWSZYSTART",
    "PLANOSOBUPRAWNIONYCHDOWYSTAWIANIAFAKTUR",
    "PLANSKROTOW",
    "PLANSTAWEKVAT",
    "PLANWLASCICIELA",
    "PLANWSPOLNIKOW",
    "POLESTATUSUPODATNIKA",
    "POLEUDZIALUWSPOLNIKA",
    "PRZEGLADARKAUSTAWIENUBEZPIECZENIAZDROWOTNEGOWSPOLNIKA",
    "SKALAPODATKOWA",
    "STAWKIRYCZALTU",
    "ZMIANAFORMYOPODATKOWANIA",
    "POLEROZLICZENIEPODATKUDOCHODOWEGO",
    "INDEKSOWANIE",
    "DEINDEKSOWANIE",
    "NOWYROK",
    "USUNROK",
    "POWIADOMIENIEOAKTUALIZACJACH",
    "POWIADOMIENIEOARCHIWUM",
    "OKNOEDYCJIPASKANARZEDZI",
    // The options editor, which the menu and the reminders open by name.
    "OKNOEDYCJIOPCJI",
    "PLANWSPOLCZYNNIKOWPLAC",
};

const char *const kFunctions[] = {
    "DEFINICJE",
    "INICJALIZACJA",
    "ODSWIEZSCIEZKI",
    "ZMIANAROKUKSIEGOWEGO",
    "MAIN",
    "NAPRAWIANIE",
    "PRZYWRACANIESTANOWMAGAZYNOWYCH",
    "PRZYWRACANIESTANOWMAGAZYNOWYCHREPLACE",
    "REJESTRUJ",
    "WYMUSROK",
    "APPEXIT",
    "APPSYS",
    "DBESYS",
    "ERRORSYS",
};

class ProgramPublicNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        registerProgramPublicNames();
    }
    void TearDown() override { resetSession(); }
};

TEST_F(ProgramPublicNamesTest, EveryDocumentedClassIsThere)
{
    for (const char *name : kClasses)
        EXPECT_TRUE(publicNames().isClass(name)) << name;
}

TEST_F(ProgramPublicNamesTest, EveryDocumentedFunctionIsThere)
{
    for (const char *name : kFunctions)
        EXPECT_TRUE(publicNames().isFunction(name)) << name;
}

} // namespace
