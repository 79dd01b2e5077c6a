// The Help and About windows: their layout, their modal showings and what closing keeps.
#include "gui/UAbout.h"
#include "gui/UHelp.h"
#include "help/help_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <functional>

using kelvo::TFAbout;
using kelvo::TFHelp;

namespace {

// One run of a dialog as ShowAndRun saw it. The starting -1 is neither QDialog::Rejected (0) nor
// QDialog::Accepted (1), so a window that never came up modally fails a check of the result
// instead of passing as closed.
struct Showing {
    int result = -1;
    bool closedByAction = false; // the action itself closed the window
};

// Shows the dialog the way the menu does, through ShowModal, which returns at once with
// the window up and modal; runs the action while it is up, and makes sure the showing
// ends even when the action failed to end it.
template <class Dialog>
Showing ShowAndRun(Dialog& dialog, const std::function<void()>& whileShown) {
    Showing showing;
    dialog.ShowModal();
    // On this path the action never runs, so whatever the caller's lambda would have filled in
    // keeps its initial value, and the caller's own checks report the failure; the warning alone
    // fails nothing.
    if (!dialog.isVisible() || dialog.windowModality() != Qt::ApplicationModal) {
        qWarning("ShowModal did not show the window modally");
        return showing;
    }
    // Give the window its focus as a user would see it.
    (void)QTest::qWaitForWindowActive(&dialog);
    whileShown();
    // Read before the fallback reject() below, or a window the action left open would count as
    // closed by it.
    showing.closedByAction = !dialog.isVisible();
    if (dialog.isVisible())
        dialog.reject();
    showing.result = dialog.result();
    return showing;
}

// Equal minimum and maximum sizes are what stop the user resizing the window. A failing QCOMPARE
// or QVERIFY returns only from this helper: the test is marked failed, but the calling slot goes
// on with its next line.
void CheckFixedDialog(const QDialog& dialog, const QSize& client) {
    QCOMPARE(dialog.size(), client);
    QCOMPARE(dialog.minimumSize(), client);
    QCOMPARE(dialog.maximumSize(), client);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // This hint turns off the default title bar buttons, so the ones present are those asked for
    // by name.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
}

// A label sizes itself to its text from its designed corner and is never smaller than
// designed.
void CheckLabel(const QLabel* label, const QString& text, const QRect& designed) {
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), designed.topLeft());
    QVERIFY(label->width() >= designed.width());
    QVERIFY(label->height() >= designed.height());
    // The designed width may be too narrow for the text in the font at hand. The size hint is the
    // width the text needs, so this check shows that nothing is cut off.
    QVERIFY(label->width() >= label->sizeHint().width());
}

} // namespace

// Qt Test runs each private slot as a test of its own. Each slot builds its own windows, so none
// depends on what an earlier one left behind.
class InfoWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void windowsAreCreatedHidden();
    void aboutIsLaidOutAsDesigned();
    void helpIsLaidOutAsDesigned();
    void aboutShowsTheSameContentEachTime();
    void okClosesOnlyTheAboutWindow();
    void helpScrollsThroughEveryLine();
    void helpKeepsSelectionAndScrollWhenShownAgain();
};

void InfoWindowsTest::windowsAreCreatedHidden() {
    QWidget main;
    main.show();
    TFAbout about(&main);
    TFHelp help(&main);
    // In Qt the two checks differ: isHidden() is about the widget itself, while isVisible() also
    // depends on its parents being shown.
    QVERIFY(about.isHidden());
    QVERIFY(help.isHidden());
    QVERIFY(!about.isVisible());
    QVERIFY(!help.isVisible());
}

void InfoWindowsTest::aboutIsLaidOutAsDesigned() {
    TFAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About ..."));
    CheckFixedDialog(about, QSize(199, 130));
    // The window is not shown in this test, so pos() is the place the dialog was given, before a
    // window manager could move it.
    QCOMPARE(about.pos(), QPoint(150, 53));
    QCOMPARE(about.font().pixelSize(), 11);
    QCOMPARE(about.LKelvo->font().pixelSize(), 21);
    QCOMPARE(about.LVersion->font().pixelSize(), 11);

    CheckLabel(about.LKelvo, QStringLiteral("Kelvo"), QRect(72, 8, 53, 24));
    CheckLabel(about.LVersion, QStringLiteral("The version 2.0.0.0"), QRect(48, 36, 92, 13));
    QCOMPARE(about.LAuthor->pos(), QPoint(44, 56));
    QCOMPARE(about.LPhone->pos(), QPoint(48, 76));
    QCOMPARE(about.BOK->geometry(), QRect(60, 96, 75, 25));
    QCOMPARE(about.BOK->text(), QStringLiteral("OK"));

    // The button is the one control that takes the focus, so it comes first.
    for (QWidget* w : about.findChildren<QWidget*>())
        if (w != about.BOK)
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    // Tested as a bit, so a policy that adds clicking to tabbing, such as Qt::StrongFocus, passes
    // too.
    QVERIFY(about.BOK->focusPolicy() & Qt::TabFocus);
}

void InfoWindowsTest::helpIsLaidOutAsDesigned() {
    TFHelp help;
    QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
    CheckFixedDialog(help, QSize(529, 435));
    QCOMPARE(help.pos(), QPoint(25, -2));
    QCOMPARE(help.ListBox1->geometry(), QRect(4, 4, 521, 425));
    QCOMPARE(help.ListBox1->font().pixelSize(), 11);
    QCOMPARE(help.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!help.ListBox1->isSortingEnabled());
    QCOMPARE(help.ListBox1->sizeHintForRow(0), 13);
    QCOMPARE(help.ListBox1->sizeHintForRow(60), 13);

    const auto items = kelvo::HelpItems();
    // Settled before the loop, which uses the same row number for the list and for the source
    // lines; a failure here leaves the test before any line is compared.
    QCOMPARE(help.ListBox1->count(), 122);
    for (int i = 0; i < help.ListBox1->count(); ++i) {
        // A string_view need not end in a null character, so its length is passed along in the
        // conversion below.
        const std::string_view line = items[static_cast<std::size_t>(i)];
        QCOMPARE(help.ListBox1->item(i)->text(),
                 QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        QVERIFY(!(help.ListBox1->item(i)->flags() & Qt::ItemIsEditable));
    }
}

void InfoWindowsTest::aboutShowsTheSameContentEachTime() {
    QWidget main;
    main.show();
    TFAbout about(&main);

    struct Seen {
        bool visible = false;
        bool modal = false;
        QString version, author, phone;
        QWidget* focus = nullptr;
    };
    // Makes an action that fills the given Seen and then closes the window. The action keeps a
    // reference to the caller's Seen, which must therefore outlive the showing.
    auto look = [&](Seen& seen) {
        return [&] {
            seen.visible = about.isVisible();
            seen.modal = QApplication::activeModalWidget() == &about;
            seen.version = about.LVersion->text();
            seen.author = about.LAuthor->text();
            seen.phone = about.LPhone->text();
            seen.focus = about.focusWidget();
            // The click comes last because it closes the window: visibility and modality read
            // after it would both be false.
            about.BOK->click();
        };
    };

    Seen first;
    const Showing one = ShowAndRun(about, look(first));
    QVERIFY(one.closedByAction);
    // OK ends this window with Rejected, the same result as the close box or Escape, so the result
    // cannot tell how it was closed.
    QCOMPARE(one.result, int(QDialog::Rejected));
    QVERIFY(about.isHidden());
    QVERIFY(first.visible);
    QVERIFY(first.modal);
    QCOMPARE(first.focus, about.BOK);
    QCOMPARE(first.version, QStringLiteral("The version 2.0.0.0"));
    QVERIFY(!first.author.isEmpty());

    // Whatever became of the credit line meanwhile, the next showing sets it anew.
    about.LAuthor->setText(QStringLiteral("changed"));
    Seen second;
    const Showing two = ShowAndRun(about, look(second));
    QVERIFY(two.closedByAction);
    QCOMPARE(two.result, int(QDialog::Rejected));
    QVERIFY(second.visible);
    QCOMPARE(second.author, first.author);
    QCOMPARE(second.version, first.version);
    QCOMPARE(second.phone, first.phone);
    QCOMPARE(about.LAuthor->text(), first.author);
}

void InfoWindowsTest::okClosesOnlyTheAboutWindow() {
    QWidget main;
    QLineEdit editor(&main);
    editor.setText(QStringLiteral("CQ CQ"));
    main.show();
    TFAbout about(&main);
    TFHelp help(&main);

    const Showing showing = ShowAndRun(about, [&] { about.BOK->click(); });
    QVERIFY(showing.closedByAction);
    QVERIFY(about.isHidden());
    QVERIFY(main.isVisible());
    QVERIFY(help.isHidden());
    QCOMPARE(editor.text(), QStringLiteral("CQ CQ"));
    // With no modal widget left, the main window takes input again.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void InfoWindowsTest::helpScrollsThroughEveryLine() {
    TFHelp help;
    // The action only gathers its findings and the checks follow the showing, because a failing
    // QVERIFY inside the lambda would leave the lambda alone and not the test.
    bool lastLineShown = false;
    bool firstLineHidden = false;
    int maximum = 0;
    const Showing showing = ShowAndRun(help, [&] {
        QListWidget* list = help.ListBox1;
        maximum = list->verticalScrollBar()->maximum();
        list->scrollToBottom();
        const QRect viewport = list->viewport()->rect();
        // Row 121 is the last of the 122. Intersecting is enough, so a line only partly inside the
        // viewport counts as shown.
        lastLineShown = viewport.intersects(list->visualItemRect(list->item(121)));
        firstLineHidden = !viewport.intersects(list->visualItemRect(list->item(0)));
        help.close();
    });
    QVERIFY(showing.closedByAction);
    // At 13 pixels a row, 122 rows need 1586 pixels, far more than the box's 425, so there must be
    // something to scroll.
    QVERIFY(maximum > 0);
    QVERIFY(lastLineShown);
    QVERIFY(firstLineHidden);
}

void InfoWindowsTest::helpKeepsSelectionAndScrollWhenShownAgain() {
    QWidget main;
    main.show();
    TFHelp help(&main);

    int scrolledTo = -1;
    const Showing first = ShowAndRun(help, [&] {
        help.ListBox1->setCurrentRow(70);
        // Set after the current row, since making a row current scrolls it into view and would
        // move the bar away from this value.
        help.ListBox1->verticalScrollBar()->setValue(55);
        // Read back because the bar limits a value to its range; the second showing is compared
        // with what was really reached, not with 55.
        scrolledTo = help.ListBox1->verticalScrollBar()->value();
        help.close(); // the close box
    });
    QVERIFY(first.closedByAction);
    QCOMPARE(first.result, int(QDialog::Rejected));
    QVERIFY(help.isHidden());
    // A list still at the top would make the later comparison pass without proving that the scroll
    // is kept.
    QVERIFY(scrolledTo > 0);

    int row = -1;
    int scroll = -1;
    QList<QListWidgetItem*> selected;
    const Showing second = ShowAndRun(help, [&] {
        row = help.ListBox1->currentRow();
        selected = help.ListBox1->selectedItems();
        scroll = help.ListBox1->verticalScrollBar()->value();
        // The second showing is closed by Escape, which QDialog turns into reject(), where the
        // first used close().
        QTest::keyClick(&help, Qt::Key_Escape);
    });
    QVERIFY(second.closedByAction);
    QCOMPARE(row, 70);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front(), help.ListBox1->item(70));
    QCOMPARE(scroll, scrolledTo);
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(InfoWindowsTest)
#include "info_windows_test.moc"
