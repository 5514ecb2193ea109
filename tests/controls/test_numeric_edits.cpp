#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/Snapshot.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A window with the numeric edit under test and a plain edit after it to move the focus to.
template <typename Edit> struct NumberForm
{
    NumberForm()
    {
        auto *layout = new QFormLayout(&window);
        edit = new Edit(&window);
        edit->setObjectName("edtValor");
        next = new QLineEdit(&window);
        layout->addRow("Valor", edit);
        layout->addRow("Outro", next);
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
    }

    QWidget window;
    Edit *edit = nullptr;
    QLineEdit *next = nullptr;
};

} // namespace

TEST(FloatEdt, TypedKeysGiveTheTextValorAndCaret)
{
    struct Case
    {
        QString keys, text;
        double valor;
        int caret, changes;
    };
    // Each case starts from Valor 7.5 set by code, the text "7,50".
    const Case cases[] = {
        {"{ALL}1", "1", 1, 1, 1},
        {"{ALL}12", "12", 12, 2, 2},
        {"{ALL}12,", "12,00", 12, 3, 3},
        {"{ALL}12,5", "12,50", 12.5, 4, 4},
        {"{ALL}12,53", "12,53", 12.53, 5, 5},
        {"{ALL}12,539", "12,54", 12.54, 5, 6},
        {"{END}a", "7,50", 7.5, 4, 1},
        {"{HOME}a", "7,50", 7.5, 1, 1},
        {"{ALL}1.5", "15", 15, 2, 3},
        {"{ALL}0005", "5", 5, 1, 4},
        {"{ALL}{BS}", "0", 0, 1, 1},
        {"{ALL}{BS}8", "8", 8, 1, 2},
        {"{END}{BS}", "7,5", 7.5, 3, 1},
        {"{END}{BS}{BS}", "7,00", 7, 2, 2},
        {"{ALL}-", "-", 7.5, 1, 0},
        {"{ALL}-5", "-5", -5, 2, 1},
        {"{ALL}-5,25", "-5,25", -5.25, 5, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        NumberForm<TFloatEdt> form;
        form.edit->setValor(7.5);
        QSignalSpy changes(form.edit, &TFloatEdt::OnChange);
        testsupport::type(*form.edit, c.keys);
        EXPECT_EQ(form.edit->text(), c.text);
        EXPECT_DOUBLE_EQ(form.edit->Valor(), c.valor);
        EXPECT_EQ(form.edit->cursorPosition(), c.caret);
        EXPECT_EQ(changes.count(), c.changes);
    }
}

TEST(FloatEdt, PastedTextKeepsTwoDecimalsRoundedAsWritten)
{
    struct Case
    {
        QString pasted, text;
        double valor;
    };
    const Case cases[] = {
        {"1,239", "1,24", 1.24},    {"1,235", "1,24", 1.24}, {"1,005", "1,01", 1.01},
        {"-1,235", "-1,24", -1.24}, {"1,2", "1,2", 1.2},     {"2E3", "2000", 2000},
        {"1.234,56", "7,50", 7.5},  {"abc", "7,5", 7.5},     {"12 ", "7,5", 7.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        NumberForm<TFloatEdt> form;
        form.edit->setValor(7.5);
        QApplication::clipboard()->setText(c.pasted);
        testsupport::type(*form.edit, "{ALL}{PASTE}");
        EXPECT_EQ(form.edit->text(), c.text);
        EXPECT_DOUBLE_EQ(form.edit->Valor(), c.valor);
    }
}

TEST(FloatEdt, LeavingTheEditShowsTwoDecimals)
{
    NumberForm<TFloatEdt> form;
    EXPECT_EQ(form.edit->text(), "0,00");
    EXPECT_EQ(form.edit->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    testsupport::type(*form.edit, "{ALL}12{TAB}");
    ASSERT_TRUE(form.next->hasFocus());
    EXPECT_EQ(form.edit->text(), "12,00");
    EXPECT_DOUBLE_EQ(form.edit->Valor(), 12);

    // A lone minus left behind shows the value again.
    form.edit->setFocus();
    testsupport::type(*form.edit, "{ALL}-{TAB}");
    EXPECT_EQ(form.edit->text(), "12,00");
    EXPECT_DOUBLE_EQ(form.edit->Valor(), 12);
}

TEST(FloatEdt, ValorFromCodeRaisesTheChangeOnlyWhenItDiffers)
{
    NumberForm<TFloatEdt> form;
    QSignalSpy changes(form.edit, &TFloatEdt::OnChange);
    form.edit->setValor(0);
    EXPECT_EQ(changes.count(), 0);
    form.edit->setValor(3.5);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form.edit->text(), "3,50");
    form.edit->setValor(3.5);
    EXPECT_EQ(changes.count(), 1);
    form.edit->setValor(1.239);
    EXPECT_EQ(form.edit->text(), "1,24");
    EXPECT_DOUBLE_EQ(form.edit->Valor(), 1.24);
    form.edit->setValor(std::nan(""));
    EXPECT_EQ(form.edit->text(), "0");
    EXPECT_DOUBLE_EQ(form.edit->Valor(), 0);

    form.edit->setValor(9);
    form.edit->Clear();
    EXPECT_EQ(form.edit->text(), "0");
    EXPECT_DOUBLE_EQ(form.edit->Valor(), 0);
    EXPECT_EQ(form.edit->cursorPosition(), 1);
}

TEST(IntegerEdt, TypedKeysGiveTheTextValorAndCaret)
{
    struct Case
    {
        QString keys, text;
        int valor, caret, changes;
    };
    // Each case starts from Valor 12 set by code.
    const Case cases[] = {
        {"{ALL}345", "345", 345, 3, 3},
        {"{END}a", "12", 12, 2, 1},
        {"{END}a3", "123", 123, 3, 2},
        {"{HOME}a", "12", 12, 0, 1},
        {"{HOME}{RIGHT}a3", "132", 132, 2, 2},
        {"{ALL}-", "-", 12, 1, 0},
        {"{ALL}-7", "-7", -7, 2, 1},
        {"{ALL}{BS}", "0", 0, 1, 1},
        {"{ALL}{BS}5", "5", 5, 1, 2},
        {"{ALL}1,5", "15", 15, 2, 3},
        {"{END}99999999999", "1299999999", 1299999999, 10, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        NumberForm<TIntegerEdt> form;
        form.edit->setValor(12);
        QSignalSpy changes(form.edit, &TIntegerEdt::OnChange);
        testsupport::type(*form.edit, c.keys);
        EXPECT_EQ(form.edit->text(), c.text);
        EXPECT_EQ(form.edit->Valor(), c.valor);
        EXPECT_EQ(form.edit->cursorPosition(), c.caret);
        EXPECT_EQ(changes.count(), c.changes);
    }
}

TEST(IntegerEdt, FocusValorAndClear)
{
    NumberForm<TIntegerEdt> form;
    EXPECT_EQ(form.edit->text(), "0");
    EXPECT_EQ(form.edit->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QSignalSpy changes(form.edit, &TIntegerEdt::OnChange);
    form.edit->setValor(0);
    EXPECT_EQ(changes.count(), 0);
    form.edit->setValor(-40);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form.edit->text(), "-40");

    testsupport::type(*form.edit, "{ALL}-{TAB}");
    ASSERT_TRUE(form.next->hasFocus());
    EXPECT_EQ(form.edit->text(), "-40");

    form.edit->Clear();
    EXPECT_EQ(form.edit->text(), "0");
    EXPECT_EQ(form.edit->Valor(), 0);
}

TEST(NumericEdits, Snapshot)
{
    QWidget window;
    auto *layout = new QFormLayout(&window);
    auto *quantity = new TIntegerEdt(&window);
    quantity->setValor(-1250);
    auto *price = new TFloatEdt(&window);
    price->setValor(1234.5);
    auto *typed = new TFloatEdt(&window);
    layout->addRow("Quantidade", quantity);
    layout->addRow("Valor", price);
    layout->addRow("Digitando", typed);
    window.show();
    testsupport::type(*typed, "{ALL}12,");
    testsupport::saveSnapshot(window, "numeric-edits");
}
