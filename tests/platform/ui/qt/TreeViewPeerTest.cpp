#include "QtTestSupport.h"

#include "platform/ui/WdgTreeViewScalable.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace zv::testing {
namespace {

struct TreeWindow final : Window {
    TreeWindow() : Window(Size{300, 300}, "Drzewo") {}
    bool init() override
    {
        create();
        tree = make<WdgTreeViewScalable>(drawingArea(), Point{10, 10}, Size{280, 250});
        books = tree->addItem(nullptr, "Księgowość");
        fresh = tree->addItem(books, "Nowy dokument", Value("NOWY()"));
        fresh->icon = 6;
        tree->addItem(books, "Zestawienie");
        tree->addItem(nullptr, "Kadry");
        return true;
    }
    WdgTreeViewScalable *tree = nullptr;
    WdgTreeViewScalable::TreeItem *books = nullptr;
    WdgTreeViewScalable::TreeItem *fresh = nullptr;
};

QTreeWidgetItem *qtItem(QTreeWidget &view, const QString &caption)
{
    for (QTreeWidgetItemIterator it(&view); *it; ++it)
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

TEST_F(QtTest, ATreeViewShowsItsItemsAndTheMarkedOneAndPostsTheUsersChoice)
{
    auto window = gui().open<TreeWindow>();
    window->show();
    auto *view = qobject_cast<QTreeWidget *>(qt->peer(*window->tree));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->topLevelItemCount(), 2);
    QTreeWidgetItem *books = view->topLevelItem(0);
    EXPECT_EQ(books->text(0), "Księgowość");
    ASSERT_EQ(books->childCount(), 2);
    EXPECT_EQ(books->child(0)->text(0), "Nowy dokument");
    EXPECT_FALSE(books->child(0)->icon(0).isNull());
    EXPECT_TRUE(books->child(1)->icon(0).isNull());
    EXPECT_EQ(view->topLevelItem(1)->text(0), "Kadry");

    // Marking in the program makes the item current on screen, its
    // branch open.
    window->tree->mark(window->fresh);
    EXPECT_EQ(view->currentItem(), books->child(0));
    EXPECT_TRUE(books->isExpanded());

    // Items added later appear.
    window->tree->addItem(nullptr, "Magazyn");
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(2)->text(0), "Magazyn");

    std::vector<std::string> chosen;
    window->tree->itemSelected = [&](WdgTreeViewScalable::TreeItem &item) {
        chosen.push_back(item.caption + "=" + item.cargo.asText());
    };
    // The user's click marks; activation (double click, Enter) chooses.
    view->setCurrentItem(qtItem(*view, "Kadry"));
    EXPECT_EQ(window->tree->marked(), window->fresh) << "the object hears it only from the loop";
    settle();
    EXPECT_EQ(window->tree->marked()->caption, "Kadry");
    EXPECT_TRUE(chosen.empty());
    emit view->itemActivated(qtItem(*view, "Nowy dokument"), 0);
    settle();
    EXPECT_EQ(window->tree->marked(), window->fresh);
    EXPECT_EQ(chosen, std::vector<std::string>{"Nowy dokument=NOWY()"});

    window->tree->clear();
    EXPECT_EQ(view->topLevelItemCount(), 0);
    window->destroy();
}

} // namespace
} // namespace zv::testing
