#include "services/Cores.h"

#include "platform/colors/Colors.h"

#include <QApplication>
#include <QPalette>

namespace {

QColor corDoSistema(int indice)
{
    const QPalette paleta = QApplication::palette();
    switch (indice) {
    case 0x05:
    case 0x18:
        return paleta.color(QPalette::Base);
    case 0x07:
    case 0x08:
    case 0x12:
    case 0x17:
        return paleta.color(QPalette::Text);
    case 0x0D:
        return paleta.color(QPalette::Highlight);
    case 0x0E:
        return paleta.color(QPalette::HighlightedText);
    case 0x10:
        return paleta.color(QPalette::Dark);
    case 0x11:
        return paleta.color(QPalette::PlaceholderText);
    case 0x14:
        return paleta.color(QPalette::Light);
    default:
        return paleta.color(QPalette::Window);
    }
}

} // namespace

std::optional<int> LeCor(const QString &texto)
{
    return colors::parseBgr(texto);
}

QColor CorQt(int cor)
{
    if (colors::isSystemColour(cor))
        return corDoSistema(colors::systemIndex(cor));
    return colors::toColour(cor);
}
