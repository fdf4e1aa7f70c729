#include "platform/libs/core/Network.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(Network, RightsAreTheLoggedInUsersInTheNetworkEditionOnly)
{
    const std::string firma = "Otworzenie okna \"Firma\"";
    const std::string usun = "Wywołanie w oknie \"Stawki VAT\" funkcji \"Usuń\"";
    struct Case {
        const char *name;
        bool network;
        Uzytkownik user;
        bool firmaAllowed, usunAllowed;
    };
    const Case cases[] = {
        {"single-user edition", false, {"jan", false, {firma}}, true, true},
        {"user with a refused right", true, {"jan", false, {firma}}, false, true},
        {"administrator", true, {"anna", true, {firma, usun}}, true, true},
        {"user refused both", true, {"ola", false, {firma, usun}}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetNetworkServices();
        SIEC().wersjaSieciowa = c.network;
        KONTROLAUZYTKOWNIKOW().ustaw(c.user);
        EXPECT_EQ(KONTROLAUZYTKOWNIKOW().dostep(firma), c.firmaAllowed);
        EXPECT_EQ(KONTROLAUZYTKOWNIKOW().dostep(usun), c.usunAllowed);
        // Only the exact right is refused.
        EXPECT_TRUE(KONTROLAUZYTKOWNIKOW().dostep("Otworzenie okna \"Inne\""));
    }
    // At exit nobody's refusals stay.
    KONTROLAUZYTKOWNIKOW().zakoncz();
    EXPECT_TRUE(KONTROLAUZYTKOWNIKOW().dostep(firma));
    resetNetworkServices();
    EXPECT_FALSE(SIEC().wersjaSieciowa);
}
