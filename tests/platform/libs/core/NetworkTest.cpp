#include "platform/libs/core/Network.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(Network, RightsAreCheckedOnlyInTheNetworkEdition)
{
    resetNetworkServices();
    const std::string op = "Otworzenie okna \"Firma\"";
    KONTROLAUZYTKOWNIKOW().refused.insert(op);
    EXPECT_TRUE(KONTROLAUZYTKOWNIKOW().dostep(op));
    SIEC().wersjaSieciowa = true;
    EXPECT_FALSE(KONTROLAUZYTKOWNIKOW().dostep(op));
    EXPECT_TRUE(KONTROLAUZYTKOWNIKOW().dostep("Otworzenie okna \"Inne\""));
    resetNetworkServices();
    EXPECT_FALSE(SIEC().wersjaSieciowa);
}

TEST(Network, LoginLeavesTheStateItsWindowDecides)
{
    resetNetworkServices();
    LOGOWANIE().oknoLogowania();
    EXPECT_EQ(LOGOWANIE().cSerwer, "");
    LOGOWANIE().loginWindow = [](Logowanie &l) {
        l.uzytkownik = "anna";
        l.cSerwer = "/srv/zv";
    };
    LOGOWANIE().oknoLogowania();
    EXPECT_EQ(LOGOWANIE().uzytkownik, "anna");
    LOGOWANIE().wyloguj();
    EXPECT_EQ(LOGOWANIE().uzytkownik, "");
    resetNetworkServices();
}
