#include "platform/services/XmlDocument.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileSystem.h"

#include "FilesTestFolder.h"

#include <gtest/gtest.h>

using zv::XmlDocument;
using zv::testing::FilesTestFolder;

TEST(XmlDocument, VersionFileIsWrittenAndReadBack)
{
    FilesTestFolder dir;
    const std::string path = dir / "Wersja.xml";
    XmlDocument doc;
    doc.addElement("Wersja").setAttribute("wersja", "2.14.003");
    ASSERT_TRUE(doc.save(path).isOk());
    EXPECT_EQ(*zv::os::readWholeFile(path), "<?xml version=\"1.0\"?>\n<Wersja wersja=\"2.14.003\" />\n");

    zv::Result<XmlDocument> read = XmlDocument::loadFile(path);
    ASSERT_TRUE(read) << read.status().toString();
    EXPECT_EQ(read->select("/Wersja/@wersja"), "2.14.003");
    EXPECT_EQ(read->root().name(), "Wersja");
    EXPECT_EQ(read->select("/Wersja/@brak"), std::nullopt);
    EXPECT_EQ(read->select("/Inny/@wersja"), std::nullopt);
    EXPECT_EQ(read->select("///["), std::nullopt);
}

TEST(XmlDocument, MalformedInputGivesItsPlace)
{
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"<Wersja wersja=\"1.0\">", "malformed XML at line 1, column 21: Start-end tags mismatch"},
        {"<a>\n  <b></a>", "malformed XML at line 2, column 8: Start-end tags mismatch"},
        {"<a x=1/>", "malformed XML at line 1, column 6: Error parsing element attribute"},
        {"", "malformed XML at line 1, column 1: No document element found"},
        {"tekst", "malformed XML at line 1, column 6: No document element found"},
        // Its entities would not be expanded: "&a;" would read as data.
        {"<!DOCTYPE w [<!ENTITY a \"b\">]>\n<Wersja wersja=\"&a;\"/>",
         "deklaracja typu dokumentu (DOCTYPE) nie jest przyjmowana"},
    };
    for (const auto &c : cases) {
        zv::Result<XmlDocument> doc = XmlDocument::loadText(c.text);
        ASSERT_FALSE(doc) << c.text;
        EXPECT_EQ(doc.status().kind(), zv::Status::Kind::Corruption) << c.text;
        EXPECT_EQ(doc.status().message(), c.message) << c.text;
    }
    FilesTestFolder dir;
    EXPECT_EQ(XmlDocument::loadFile(dir / "Wersja.xml").status().kind(), zv::Status::Kind::NotFound);
}

TEST(XmlDocument, ElementsAndAttributes)
{
    zv::Result<XmlDocument> doc = XmlDocument::loadText(
        "<Okresy><Okres od=\"2025-01-01\" do=\"2025-03-31\">ulga</Okres><Okres od=\"2025-06-01\"/></Okresy>");
    ASSERT_TRUE(doc);
    std::vector<zv::XmlElement> periods = doc->root().children("Okres");
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0].attribute("do"), "2025-03-31");
    EXPECT_EQ(periods[0].text(), "ulga");
    EXPECT_EQ(periods[1].attribute("do"), std::nullopt);
    periods[1].setAttribute("do", "2025-06-30");
    periods[1].setText("Zażółć & <gęślą>");
    doc->root().removeChild(periods[0]);
    zv::Result<XmlDocument> again = XmlDocument::loadText(doc->toText());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->root().children().size(), 1u);
    EXPECT_EQ(again->root().child("Okres").attribute("do"), "2025-06-30");
    EXPECT_EQ(again->root().child("Okres").text(), "Zażółć & <gęślą>");
}

TEST(XmlDocument, Windows1250DocumentIsReadInItsCodePage)
{
    zv::Result<XmlDocument> doc = XmlDocument::loadText(
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?><Firma nazwa=\"\xA3\xF3\x64\x9F\"/>");
    ASSERT_TRUE(doc) << doc.status().toString();
    EXPECT_EQ(doc->root().attribute("nazwa"), "Łódź");
    EXPECT_EQ(doc->toText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Firma nazwa=\"Łódź\" />\n");
}

TEST(XmlDocument, InterruptedSaveKeepsThePreviousFile)
{
    FilesTestFolder dir;
    const std::string path = dir / "Wersja.xml";
    XmlDocument old;
    old.addElement("Wersja").setAttribute("wersja", "1.0");
    ASSERT_TRUE(old.save(path).isOk());
    XmlDocument fresh;
    fresh.addElement("Wersja").setAttribute("wersja", "2.0");
    zv::os::failNthOperation(zv::os::FaultPoint::Write, 1);
    EXPECT_FALSE(fresh.save(path).isOk());
    zv::os::clearFaults();
    EXPECT_EQ(XmlDocument::loadFile(path)->select("/Wersja/@wersja"), "1.0");
}
