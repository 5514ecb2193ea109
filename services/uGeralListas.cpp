// Sorting of list views by a clicked column, the two-colour gradient and the screen-change history.
#include "controls/TRadioGroup.h"
#include "services/Cores.h"
#include "services/uGeral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// --- the comparisons of a sort: date-times, else numbers, else texts without case, decided per pair

// Digits only, as an integer; nothing when empty or not all digits.
std::optional<int> leInteiro(QStringView texto)
{
    if (texto.isEmpty() || texto.size() > 4)
        return std::nullopt;
    int valor = 0;
    for (const QChar c : texto) {
        if (c < '0' || c > '9')
            return std::nullopt;
        valor = valor * 10 + (c.unicode() - '0');
    }
    return valor;
}

// Milliseconds of the day.
std::optional<int> leHora(QStringView texto)
{
    const auto partes = texto.split(':');
    if (partes.size() < 2 || partes.size() > 3)
        return std::nullopt;
    const auto h = leInteiro(partes[0]), m = leInteiro(partes[1]);
    const auto s = partes.size() == 3 ? leInteiro(partes[2]) : std::optional<int>(0);
    if (!h || !m || !s)
        return std::nullopt;
    if (*h > 23 || *m > 59 || *s > 59)
        return std::nullopt;
    return ((*h * 60 + *m) * 60 + *s) * 1000;
}

// A date-time as the Brazilian settings write it: dd/mm/yyyy (or a two-digit year), with an optional time;
// as milliseconds from the start of the calendar, so that comparing two is comparing two numbers.
std::optional<qint64> EhDataHora(const QString &texto)
{
    const QStringView limpo = QStringView(texto).trimmed();
    if (limpo.count('/') != 2)
        return std::nullopt;
    const qsizetype espaco = limpo.indexOf(' ');
    const QStringView parteData = espaco < 0 ? limpo : limpo.left(espaco);
    const auto partes = parteData.split('/');
    if (partes.size() != 3 || partes[0].size() > 2 || partes[1].size() > 2)
        return std::nullopt;
    const auto d = leInteiro(partes[0]), m = leInteiro(partes[1]), a = leInteiro(partes[2]);
    if (!d || !m || !a || (partes[2].size() != 2 && partes[2].size() != 4))
        return std::nullopt;
    const int ano = partes[2].size() == 2 ? (*a < 50 ? 2000 + *a : 1900 + *a) : *a;
    const QDate data(ano, *m, *d);
    if (!data.isValid())
        return std::nullopt;
    constexpr qint64 kMsPorDia = 86400000;
    if (espaco < 0)
        return data.toJulianDay() * kMsPorDia;
    const auto hora = leHora(limpo.mid(espaco + 1).trimmed());
    return hora ? std::optional<qint64>(data.toJulianDay() * kMsPorDia + *hora) : std::nullopt;
}

// A number as the Brazilian settings write it: sign, digits, a decimal comma, an exponent; no thousands
// separator.
std::optional<double> EhNumero(const QString &texto)
{
    const QStringView limpo = QStringView(texto).trimmed();
    const qsizetype n = limpo.size();
    if (n == 0 || n > 60)
        return std::nullopt;
    char numero[64];
    qsizetype i = 0;
    const auto copia = [&](char c) {
        numero[i] = c;
        ++i;
    };
    const auto digitos = [&] {
        const qsizetype inicio = i;
        while (i < n && limpo[i] >= '0' && limpo[i] <= '9')
            copia(char(limpo[i].unicode()));
        return i - inicio;
    };
    if (limpo[0] == '-' || limpo[0] == '+')
        copia(limpo[0] == '-' ? '-' : '0');
    qsizetype quantos = digitos();
    if (i < n && limpo[i] == ',') {
        copia('.');
        quantos += digitos();
    }
    if (quantos == 0)
        return std::nullopt;
    if (i < n && (limpo[i] == 'e' || limpo[i] == 'E')) {
        copia('e');
        if (i < n && (limpo[i] == '-' || limpo[i] == '+'))
            copia(char(limpo[i].unicode()));
        if (digitos() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double valor = 0;
    const auto [fim, erro] = std::from_chars(numero, numero + n, valor);
    return erro == std::errc() && fim == numero + n && std::isfinite(valor) ? std::optional<double>(valor)
                                                                            : std::nullopt;
}

// ASCII letters upper-cased, everything else as it is.
QString semCaixa(const QString &texto)
{
    QString resultado = texto;
    for (QChar &c : resultado)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 32);
    return resultado;
}

// What one cell offers to the comparisons, read once per sort.
struct ChaveDeOrdenacao
{
    QTreeWidgetItem *item;
    QString texto;
    std::optional<qint64> data;
    std::optional<double> numero;
};

template <class T> int compara(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int ComparaTextos(const ChaveDeOrdenacao &a, const ChaveDeOrdenacao &b)
{
    if (a.data && b.data)
        return compara(*a.data, *b.data);
    if (a.numero && b.numero)
        return compara(*a.numero, *b.numero);
    const int r = a.texto.compare(b.texto);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// --- the screen-change history

QString ValorDoComponente(const QObject *componente)
{
    const QByteArray classe = componente->metaObject()->className();
    if (classe == "QLineEdit" || classe == "TIntegerEdt" || classe == "TFloatEdt" || classe == "TMaskEdit")
        return static_cast<const QLineEdit *>(componente)->text().trimmed();
    if (classe == "QComboBox")
        return static_cast<const QComboBox *>(componente)->currentText().trimmed();
    if (classe == "QPlainTextEdit")
        return static_cast<const QPlainTextEdit *>(componente)->toPlainText().trimmed();
    if (classe == "TRadioGroup")
        return static_cast<const TRadioGroup *>(componente)->textoSelecionado().trimmed();
    if (classe == "QCheckBox")
        return static_cast<const QCheckBox *>(componente)->isChecked() ? "Marcado" : "Desmarcado";
    return {};
}

bool EhControleVigiado(const QObject *componente)
{
    static const QByteArray vigiados[] = {"QLineEdit", "TIntegerEdt",    "TFloatEdt",   "TMaskEdit",
                                          "QComboBox", "QPlainTextEdit", "TRadioGroup", "QCheckBox"};
    const QByteArray classe = componente->metaObject()->className();
    return std::find(std::begin(vigiados), std::end(vigiados), classe) != std::end(vigiados);
}

QWidget *componentePorNome(QWidget *Janela, const QString &nome)
{
    auto *componente = Janela->findChild<QWidget *>(nome);
    if (!componente)
        throw std::runtime_error("componente não encontrado: " + nome.toStdString());
    return componente;
}

const QString kMensagemDicionario =
    QString::fromUtf8("Verifique se está sendo atribuido o dicionário de mensagens ao mostrar o formulário.");

QString descreveAlteracao(const QString &rotulo, const QString &anterior, const QString &atual, bool De,
                          bool Para)
{
    QString texto = rotulo;
    if (De)
        texto += " de: " + anterior;
    if (Para)
        texto += " para: " + atual;
    return texto + ". ";
}

int mulDiv(int a, int b, int c)
{
    return int(std::llround(double(qint64(a) * b) / c));
}

} // namespace

void TGeral::ListViewColumnClick(QTreeWidget *ListView, int Column)
{
    QTreeWidgetItem *cabecalho = ListView->headerItem();
    int tag = cabecalho->data(Column, kPapelTagColuna).toInt();
    if (tag == 0)
        tag = 1;

    QTreeWidgetItem *atual = ListView->currentItem();
    const QList<QTreeWidgetItem *> selecionados = ListView->selectedItems();
    const QList<QTreeWidgetItem *> itens = ListView->invisibleRootItem()->takeChildren();
    std::vector<ChaveDeOrdenacao> chaves;
    chaves.reserve(itens.size());
    for (QTreeWidgetItem *item : itens) {
        const QString texto = item->text(Column);
        chaves.push_back({item, semCaixa(texto), EhDataHora(texto), EhNumero(texto)});
    }
    // A column mixing kinds gives no strict weak ordering; a stable merge sort stays within the range
    // and keeps equal rows in their order.
    std::stable_sort(chaves.begin(), chaves.end(),
                     [tag](const ChaveDeOrdenacao &a, const ChaveDeOrdenacao &b) {
                         return ComparaTextos(a, b) * tag < 0;
                     });
    QList<QTreeWidgetItem *> ordenados;
    ordenados.reserve(qsizetype(chaves.size()));
    for (const ChaveDeOrdenacao &chave : chaves)
        ordenados << chave.item;
    ListView->addTopLevelItems(ordenados);
    // Taking the rows out dropped the current row and the selection: the same rows get them back.
    if (atual)
        ListView->setCurrentItem(atual, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem *item : selecionados)
        item->setSelected(true);

    cabecalho->setData(Column, kPapelTagColuna, -tag);
}

void TGeral::DesenhaGradiente(QPainter &Canvas, int Width, int Height, int CorInicial, int CorFinal,
                              bool Horizontal)
{
    const QColor inicial = CorQt(CorInicial), final_ = CorQt(CorFinal);
    const int de[3] = {inicial.red(), inicial.green(), inicial.blue()};
    const int ate[3] = {final_.red(), final_.green(), final_.blue()};
    Canvas.save();
    Canvas.setPen(Qt::SolidLine);
    Canvas.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i <= 255; ++i) {
        int canal[3];
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(ate[c] - de[c]);
            const int direcao = de[c] < ate[c] ? 1 : -1;
            canal[c] = de[c] + mulDiv(i, delta, 255) * direcao;
        }
        const QRect faixa =
            Horizontal ? QRect(QPoint(0, mulDiv(i, Height, 256)), QPoint(Width, mulDiv(i + 1, Height, 256)))
                       : QRect(QPoint(mulDiv(i, Width, 256), 0), QPoint(mulDiv(i + 1, Width, 256), Height));
        // Right and bottom edges are not filled, as with a rectangle of the platform.
        Canvas.fillRect(QRect(faixa.topLeft(), faixa.size() - QSize(1, 1)),
                        QColor(canal[0], canal[1], canal[2]));
    }
    Canvas.restore();
}

void TGeral::GravaInformacoesJanela(QWidget *Janela, TListaHistoricoAlteracaoTela &Lista)
{
    try {
        if (!Janela)
            throw std::invalid_argument("sem janela");
        for (QWidget *componente : Janela->findChildren<QWidget *>()) {
            if (!EhControleVigiado(componente) || componente->toolTip().isEmpty())
                continue;
            Lista.push_back({componente->objectName(), ValorDoComponente(componente), componente->toolTip()});
        }
    } catch (const std::exception &) {
        MSG_OK(kMensagemDicionario, true);
    }
}

void TGeral::GravaInformacoesAtuais(QWidget *Janela)
{
    try {
        diHistoricoAtual.Clear();
        if (!diHistoricoMensagem || !Janela)
            throw std::invalid_argument("dicionário de mensagens não atribuído");
        for (const auto &[nome, rotulo] : *diHistoricoMensagem)
            diHistoricoAtual.AddOrSetValue(nome, ValorDoComponente(componentePorNome(Janela, nome)));
    } catch (const std::exception &) {
        MSG_OK(kMensagemDicionario, true);
    }
}

QString TGeral::MontaDescricaoAlteracao(QWidget *Janela, bool De, bool Para,
                                        const TListaHistoricoAlteracaoTela *Lista)
{
    QString texto;
    if (Lista) {
        for (const THistoricoAlteracaoTela &entrada : *Lista) {
            const QString atual = ValorDoComponente(componentePorNome(Janela, entrada.Name));
            if (atual != entrada.ValorAnterior)
                texto += descreveAlteracao(entrada.Historico, entrada.ValorAnterior, atual, De, Para);
        }
    } else {
        for (const auto &[nome, anterior] : diHistoricoAtual) {
            const QString atual = ValorDoComponente(componentePorNome(Janela, nome));
            if (atual == anterior)
                continue;
            if (!diHistoricoMensagem)
                throw std::runtime_error(kMensagemDicionario.toStdString());
            texto += descreveAlteracao(diHistoricoMensagem->Valor(nome), anterior, atual, De, Para);
        }
    }
    return texto.isEmpty() ? QString::fromUtf8("Não foram detectadas informações alteradas.")
                           : QString::fromUtf8("Alterações: ") + texto;
}
