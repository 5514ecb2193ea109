/*
 * Drives TMaskEdit with typed keys, pasted text, clicks and calls from code, and checks both of
 * its texts: text(), the value a form reads, and EditText(), what is on screen. In these masks the
 * part after the first semicolon tells whether text() keeps the literals (1) or drops them (0),
 * and the last part is the character shown in an unfilled place, which text() gives as a space.
 * Each test builds its own MaskForm, so focus, caret and contents start afresh.
 */
#include "controls/MaskEdit.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A small window holding the masked edit and a plain edit after it, as a form would.
struct MaskForm
{
    explicit MaskForm(const QString &mask)
    {
        auto *layout = new QFormLayout(&window);
        edit = new TMaskEdit(&window);
        edit->setObjectName("edtMascara");
        edit->setEditMask(mask);
        next = new QLineEdit(&window);
        layout->addRow("Campo", edit);
        layout->addRow("Outro", next);
        window.show();
        // Focus is only given inside an active window, and the focus tests depend on it.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        // The caret starts at the first position, from which the expected caret positions are
        // counted.
        edit->setCursorPosition(0);
    }

    // The window is the parent of both edits and deletes them; the pointers below do not own them.
    QWidget window;
    TMaskEdit *edit = nullptr;
    QLineEdit *next = nullptr;
};

const QString kDate = "!99/99/9999;1;_";
const QString kCpf = "!999.999.999-99;0;_";
const QString kPhone = "!(99)99999-9999;0;_";
const QString kCep = "99999\\-999;1;_";

} // namespace

TEST(MaskEdit, TypedKeysGiveTheTextAndTheShownText)
{
    struct Case
    {
        QString mask, keys, text, editText;
        int caret;
    };
    // The caret steps over literals both ways. "1205" fills positions 0, 1, 3 and 4 and leaves the
    // caret at 6, past the second slash. From the full date, four {LEFT} go from 10 to 6, and {BS}
    // then passes the slash at 5 and blanks position 4, giving "12/0_/2020". A key that fits no
    // place is dropped and leaves even a full selection alone, as with {ALL}x, whereas {ALL}3
    // clears everything first.
    const Case cases[] = {
        {kDate, "", "  /  /    ", "__/__/____", 0},
        {kDate, "12052020", "12/05/2020", "12/05/2020", 10},
        {kDate, "12/05/2020", "12/05/2020", "12/05/2020", 10},
        {kDate, "1205", "12/05/    ", "12/05/____", 6},
        {kDate, "1x2-05", "12/05/    ", "12/05/____", 6},
        {kDate, "12052020{BS}{BS}19", "12/05/2019", "12/05/2019", 10},
        {kDate, "12052020{LEFT}{LEFT}{LEFT}{LEFT}{BS}", "12/0 /2020", "12/0_/2020", 4},
        {kDate, "12052020{HOME}{DEL}", " 2/05/2020", "_2/05/2020", 0},
        {kDate, "12052020{HOME}3", "32/05/2020", "32/05/2020", 1},
        {kDate, "12052020{ALL}3", "3 /  /    ", "3_/__/____", 1},
        {kDate, "12052020{ALL}x", "12/05/2020", "12/05/2020", 10},
        {kDate, "12052020{ALL}{BS}", "  /  /    ", "__/__/____", 0},
        {"99/99/9999", "", "  /  /    ", "__/__/____", 0},
        {"!99:99;1;_", "0930", "09:30", "09:30", 5},
        {"!99/9999;1; ", "", "  /    ", "  /    ", 0},
        {"!99/9999;1; ", "052024", "05/2024", "05/2024", 7},
        {kCpf, "", "           ", "___.___.___-__", 0},
        {kCpf, "12345678901", "12345678901", "123.456.789-01", 14},
        {kCpf, "123.456.789-01", "12345678901", "123.456.789-01", 14},
        {kCpf, "123", "123        ", "123.___.___-__", 4},
        {kPhone, "", "           ", "(__)_____-____", 0},
        {kPhone, "47999991234", "47999991234", "(47)99999-1234", 14},
        {kCep, "", "     -   ", "_____-___", 0},
        {kCep, "12345678", "12345-678", "12345-678", 9},
        {">LL<ll;1;_", "abCD", "ABcd", "ABcd", 4},
        {">L<>l;1;_", "aB", "AB", "AB", 2},
        {"LL-00;0;_", "a1b2c3", "ab23", "ab-23", 5},
        {"aa-AA;1;*", "x.9\u00e9", "x9-\u00e9 ", "x9-\u00e9*", 4},
        {"ccc;0;_", "a-1", "a-1", "a-1", 3},
        {"\\9L;1;_", "9x", "9x", "9x", 2},
        {"#99;1;_", "-12", "-12", "-12", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(("mask " + c.mask + ", keys " + c.keys).toStdString());
        MaskForm form(c.mask);
        // Keys go in one by one, so a typed separator the caret has already passed is swallowed:
        // "12/05/2020" gives the same as "12052020".
        testsupport::type(*form.edit, c.keys);
        EXPECT_EQ(form.edit->text(), c.text);
        EXPECT_EQ(form.edit->EditText(), c.editText);
        EXPECT_EQ(form.edit->cursorPosition(), c.caret);
    }
}

TEST(MaskEdit, TextSetByCodeFillsThePlaces)
{
    struct Case
    {
        QString mask, set, text, editText;
    };
    // Places fill from the left even under a mask starting with "!": the ten digits 4733221100
    // leave the last of the eleven phone places blank, so text() ends in a space. Spaces in the
    // set text stand for blank places, and with no mask the text is kept as it is, trailing spaces
    // included.
    const Case cases[] = {
        {kDate, "12/05/2020", "12/05/2020", "12/05/2020"},
        {kDate, "12052020", "12/05/2020", "12/05/2020"},
        {kDate, "  /  /    ", "  /  /    ", "__/__/____"},
        {kDate, "", "  /  /    ", "__/__/____"},
        {kCpf, "12345678901", "12345678901", "123.456.789-01"},
        {kCpf, "123.456.789-01", "12345678901", "123.456.789-01"},
        {kCpf, "           ", "           ", "___.___.___-__"},
        {kPhone, "4733221100", "4733221100 ", "(47)33221-100_"},
        {kCep, "12345-678", "12345-678", "12345-678"},
        {kCep, "     -   ", "     -   ", "_____-___"},
        {"!99/9999;1; ", "05/2024", "05/2024", "05/2024"},
        {">LL;1;_", "ab", "AB", "AB"},
        {"", "livre  ", "livre  ", "livre  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(("mask " + c.mask + ", set " + c.set).toStdString());
        MaskForm form(c.mask);
        // Fills the places first, so a digit the second setText failed to clear would show.
        form.edit->setText("99999999999999");
        form.edit->setText(c.set);
        EXPECT_EQ(form.edit->text(), c.text);
        EXPECT_EQ(form.edit->EditText(), c.editText);
        // Code that reads the value as a Qt property must get what text() gives, not the shown
        // text with its literals.
        EXPECT_EQ(form.edit->property("text").toString(), c.text);
    }
}

TEST(MaskEdit, PasteAndEditsThroughTheLineEditGoIntoThePlaces)
{
    MaskForm cpf(kCpf);
    QApplication::clipboard()->setText("123.456.789-01");
    // The paste replaces the selected 999, and the clipboard's dots and dash fall on the mask's
    // own literals.
    testsupport::type(*cpf.edit, "999{ALL}{PASTE}");
    EXPECT_EQ(cpf.edit->text(), "12345678901");

    // Code that sees only a QLineEdit (a form clearing every edit) still leaves the empty mask.
    QLineEdit &asLineEdit = *cpf.edit;
    // QLineEdit's clear, setText and text are not virtual, so a call through the base type does
    // not reach a TMaskEdit function of the same name; the edit must restore the mask after the
    // change. Read the same way, text() gives the shown text.
    asLineEdit.clear();
    EXPECT_EQ(cpf.edit->text(), "           ");
    EXPECT_EQ(asLineEdit.text(), "___.___.___-__");

    MaskForm date(kDate);
    date.edit->setText("12/05/2020");
    static_cast<QLineEdit *>(date.edit)->setText("13/05/2020");
    EXPECT_EQ(date.edit->text(), "13/05/2020");
    // An insertion in the middle, as the context menu's paste does, overwrites instead of pushing.
    date.edit->setCursorPosition(3);
    // Position 3 is the first digit of the month, so "06" replaces "05"; pushing the rest along
    // would make twelve characters instead of ten.
    static_cast<QLineEdit *>(date.edit)->insert("06");
    EXPECT_EQ(date.edit->text(), "13/06/2020");
    EXPECT_EQ(date.edit->EditText().size(), 10);
}

TEST(MaskEdit, ReadOnlyEditIgnoresTyping)
{
    MaskForm form(kDate);
    form.edit->setText("12/05/2020");
    form.edit->setReadOnly(true);
    testsupport::type(*form.edit, "{HOME}99{DEL}{BS}");
    EXPECT_EQ(form.edit->text(), "12/05/2020");
}

TEST(MaskEdit, ChangingTheMaskKeepsTheText)
{
    MaskForm form("");
    testsupport::type(*form.edit, "12345678901");
    form.edit->setEditMask(kCpf);
    // The text typed without a mask is laid into the new places, and taking the mask away below
    // gives back the eleven digits without dots or dash.
    EXPECT_EQ(form.edit->EditText(), "123.456.789-01");
    form.edit->setEditMask("");
    EXPECT_EQ(form.edit->text(), "12345678901");
    testsupport::type(*form.edit, "x");
    EXPECT_EQ(form.edit->text(), "12345678901x");

    // An empty text under a new mask becomes blank places with the literals between them, not an
    // empty string.
    form.edit->setText(QString());
    form.edit->setEditMask(kDate);
    EXPECT_EQ(form.edit->text(), "  /  /    ");
}

TEST(MaskEdit, RequiredPlacesMustBeFilledOptionalOnesNot)
{
    // A "0" or "L" place must be filled for isComplete, a "9" place need not be, so the empty date
    // further down is already complete.
    MaskForm required("00/00;1;_");
    testsupport::type(*required.edit, "123");
    EXPECT_FALSE(required.edit->isComplete());
    // Typing goes on at the caret, so the 4 takes the last free place of "12/3_".
    testsupport::type(*required.edit, "4");
    EXPECT_TRUE(required.edit->isComplete());

    MaskForm optional(kDate);
    EXPECT_TRUE(optional.edit->isComplete());
    MaskForm letters("LL;1;_");
    testsupport::type(*letters.edit, "a");
    EXPECT_FALSE(letters.edit->isComplete());
}

TEST(MaskEdit, TabIntoTheEditSelectsItSoTypingStartsAgain)
{
    MaskForm form(kDate);
    form.edit->setText("12/05/2020");
    form.next->setFocus();
    // Shift+Tab moves back from the second edit, so the masked edit gets its focus from the
    // keyboard, which selects its whole content.
    QTest::keyClick(form.next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(form.edit->hasFocus());
    testsupport::type(*form.edit, "01022021");
    EXPECT_EQ(form.edit->text(), "01/02/2021");

    QSignalSpy edited(form.edit, &QLineEdit::textEdited);
    testsupport::type(*form.edit, "{BS}");
    // One key gives one textEdited, even though the edit rewrites its text to keep the mask.
    EXPECT_EQ(edited.count(), 1);
    testsupport::type(*form.edit, "{TAB}");
    EXPECT_TRUE(form.next->hasFocus());
    EXPECT_EQ(form.edit->text(), "01/02/202 ");
}

TEST(MaskEdit, ClickIntoAnEmptyMaskTypesFromItsFirstPlace)
{
    MaskForm form(kPhone);
    form.next->setFocus();
    // The click lands near the right edge, beyond the text, yet in an empty mask typing must begin
    // at the first place, after the bracket.
    QTest::mouseClick(form.edit, Qt::LeftButton, {}, QPoint(form.edit->width() - 4, form.edit->height() / 2));
    testsupport::type(*form.edit, "47");
    EXPECT_EQ(form.edit->EditText(), "(47)_____-____");

    // Once something is typed, a click places the caret where it falls.
    QTest::mouseClick(form.edit, Qt::LeftButton, {}, QPoint(form.edit->width() - 4, form.edit->height() / 2));
    testsupport::type(*form.edit, "9");
    // This time the caret stays at the end, where no place is left, so the 9 is dropped.
    EXPECT_EQ(form.edit->EditText(), "(47)_____-____");
}

TEST(MaskEdit, Snapshot)
{
    QWidget window;
    auto *layout = new QFormLayout(&window);
    // Covers empty, full and partly filled masks: 4799999 fills seven of the eleven phone places,
    // and 12345 five of eight.
    const QList<QPair<QString, QString>> edits{
        {kDate, ""}, {kDate, "12/05/2020"}, {kCpf, "12345678901"}, {kPhone, "4799999"}, {kCep, "12345"}};
    for (const auto &[mask, text] : edits) {
        auto *edit = new TMaskEdit(&window);
        edit->setEditMask(mask);
        edit->setText(text);
        layout->addRow(mask, edit);
    }
    window.show();
    testsupport::saveSnapshot(window, "mask-edits");
}
