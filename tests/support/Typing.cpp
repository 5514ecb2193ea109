#include "tests/support/Typing.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QTest>
#include <stdexcept>

namespace testsupport {

namespace {

struct Press
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Press pressNamed(const QString &name)
{
    static const QHash<QString, Press> named{
        {"BS", {Qt::Key_Backspace}},
        {"DEL", {Qt::Key_Delete}},
        {"HOME", {Qt::Key_Home}},
        {"END", {Qt::Key_End}},
        {"LEFT", {Qt::Key_Left}},
        {"RIGHT", {Qt::Key_Right}},
        {"ALL", {Qt::Key_A, Qt::ControlModifier}},
        {"PASTE", {Qt::Key_V, Qt::ControlModifier}},
        {"TAB", {Qt::Key_Tab}},
        {"ENTER", {Qt::Key_Return}},
        {"ESC", {Qt::Key_Escape}},
    };
    const auto found = named.find(name);
    if (found == named.end())
        throw std::invalid_argument("unknown key name: " + name.toStdString());
    return *found;
}

} // namespace

void type(QWidget &widget, const QString &keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype close = keys.at(i) == u'{' ? keys.indexOf(u'}', i) : -1;
        if (close < 0 && keys.at(i).unicode() < 128) {
            QTest::keyClicks(&widget, QString(keys.at(i)));
            continue;
        }
        if (close < 0) {
            // QTest knows only ASCII keys: an accented letter comes as the text of an unnamed key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(keys.at(i)));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(keys.at(i)));
            QApplication::sendEvent(&widget, &press);
            QApplication::sendEvent(&widget, &release);
            continue;
        }
        const Press press = pressNamed(keys.mid(i + 1, close - i - 1));
        QTest::keyClick(&widget, press.key, press.modifiers);
        i = close;
    }
}

} // namespace testsupport
