#include "services/Cores.h"

#include <QApplication>
#include <QPalette>

namespace {

struct CorNomeada
{
    const char *nome;
    unsigned valor;
};

// Fixed colours in blue-green-red order, and the system colours (high byte 0xFF, palette index below).
const CorNomeada kCores[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clDkGray", 0x808080},
    {"clLtGray", 0xC0C0C0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
};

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
    const QString limpo = texto.trimmed();
    if (limpo.isEmpty())
        return std::nullopt;
    for (const auto &cor : kCores)
        if (limpo.compare(cor.nome, Qt::CaseInsensitive) == 0)
            return int(cor.valor);
    bool ok = false;
    if (limpo.startsWith('#')) {
        const QColor web(limpo);
        if (!web.isValid())
            return std::nullopt;
        return web.red() | (web.green() << 8) | (web.blue() << 16);
    }
    qlonglong numero = 0;
    if (limpo.startsWith('$'))
        numero = limpo.mid(1).toLongLong(&ok, 16);
    else if (limpo.startsWith("0x", Qt::CaseInsensitive))
        numero = limpo.mid(2).toLongLong(&ok, 16);
    else
        numero = limpo.toLongLong(&ok, 10);
    if (!ok || numero < std::numeric_limits<int>::min() || numero > 0xFFFFFFFFLL)
        return std::nullopt;
    return int(quint32(numero));
}

QColor CorQt(int cor)
{
    const quint32 valor = quint32(cor);
    if ((valor & 0xFF000000u) == 0xFF000000u)
        return corDoSistema(int(valor & 0xFF));
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}
