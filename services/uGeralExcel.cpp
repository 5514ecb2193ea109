#include "services/uGeral.h"

#include "db/Cursor.h"
#include "platform/xlsx/NumberFormat.h"
#include "platform/xlsx/Workbook.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

const QString kFormatoDinheiro = QStringLiteral("R$ ###.##0,00");
const QString kFormatoTexto = QStringLiteral("@");
const QString kFormatoNumero = QStringLiteral("0,00");
constexpr std::uint32_t kBrancoLinhaImpar = 0xFFFFFF;
constexpr std::uint32_t kCinzaLinhaPar = 0xDBD9D7;

std::uint32_t cor(int valor)
{
    return std::uint32_t(valor);
}

// A value for a cell: texts stay texts (never a formula), dates stay dates, Null and bytes leave the cell
// empty.
xlsx::Value valorDaCelula(const db::Value &valor)
{
    switch (valor.type()) {
    case db::Type::Boolean:
    case db::Type::Integer:
    case db::Type::Float:
    case db::Type::Decimal:
        return valor.toDouble();
    case db::Type::Text:
        return valor.toString();
    case db::Type::Date:
    case db::Type::DateTime:
        return valor.toDateTime();
    case db::Type::Null:
    case db::Type::Binary:
        break;
    }
    return std::monostate{};
}

void escreve(xlsx::Sheet &planilha, int linha, int coluna, const db::Value &conteudo, bool formula)
{
    if (formula)
        planilha.setFormula(linha, coluna, conteudo.toString());
    else
        planilha.setValue(linha, coluna, valorDaCelula(conteudo));
}

// The type a field is read as: the column's declared type, or the value's own when the column has none.
db::Type tipoDoCampo(const db::Column &coluna, const db::Value &valor)
{
    return coluna.type == db::Type::Null ? valor.type() : coluna.type;
}

// A query's field for QueryToExcel; Null leaves the cell empty.
void escreveCampo(xlsx::Sheet &planilha, int linha, int coluna, db::Type tipo, const db::Value &valor)
{
    if (valor.isNull())
        return;
    switch (tipo) {
    case db::Type::Text:
        planilha.setValue(linha, coluna, valor.toString());
        break;
    case db::Type::Integer:
    case db::Type::Boolean:
        planilha.setValue(linha, coluna, double(valor.toInt()));
        break;
    case db::Type::Float:
    case db::Type::Decimal:
        planilha.setValue(linha, coluna, valor.toDouble());
        planilha.format(linha, coluna).numberFormat = kFormatoNumero;
        break;
    case db::Type::Date:
    case db::Type::DateTime:
        planilha.setValue(linha, coluna, xlsx::serialNumber(valor.toDateTime()));
        break;
    case db::Type::Null:
    case db::Type::Binary:
        planilha.setValue(linha, coluna, valorDaCelula(valor));
        break;
    }
}

// The row QueryToJson reads: the current one, or the last after the cursor ran past the end.
int linhaAtual(const db::Cursor &QRY)
{
    const int linha = QRY.recordIndex();
    return linha >= 0 ? linha : QRY.dataset().rowCount() - 1;
}

QString dataJson(const db::Value &valor, TFormatoDataJson formato)
{
    const QDateTime data = valor.toDateTime();
    if (!data.isValid() || xlsx::serialNumber(data) <= 0)
        return {};
    switch (formato) {
    case djPadraoBrasileiro:
        return data.toString("dd/MM/yyyy HH:mm:ss");
    case djSQLServer:
        return data.toString("yyyy-MM-dd HH:mm:ss.zzz");
    case djJavaScript_ISO8601:
        break;
    }
    // The stored time is taken as UTC as it is, without conversion.
    return data.toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z";
}

nlohmann::ordered_json valorJson(db::Type tipo, const db::Value &valor, TFormatoDataJson formato)
{
    switch (tipo) {
    case db::Type::Text:
        return valor.toString().trimmed().toStdString();
    case db::Type::Integer:
        return valor.toInt();
    case db::Type::Boolean:
        return valor.toBool();
    case db::Type::Float:
        return valor.toDouble();
    case db::Type::Date:
    case db::Type::DateTime:
        return dataJson(valor, formato).toStdString();
    case db::Type::Decimal:
    case db::Type::Null:
    case db::Type::Binary:
        break;
    }
    return valor.toString().trimmed().toStdString();
}

} // namespace

void TGeral::AddCabecalhoExcel(int Linha, int Coluna, const db::Value &Conteudo, xlsx::Sheet &Planilha,
                               int corFonte, int corInterior, bool Dinheiro, int TamanhoFonte, bool Negrito,
                               bool ConteudoTexto)
{
    xlsx::Format &formato = Planilha.format(Linha, Coluna);
    if (Dinheiro)
        formato.numberFormat = kFormatoDinheiro;
    if (ConteudoTexto)
        formato.numberFormat = kFormatoTexto;
    escreve(Planilha, Linha, Coluna, Conteudo, false);
    formato.fontSize = TamanhoFonte;
    formato.bold = Negrito;
    formato.fontColour = cor(corFonte);
    if (cor(corInterior) != xlsx::kNoColour)
        formato.fill = cor(corInterior);
}

void TGeral::AddConteudoExcel(int Linha, int Coluna, const db::Value &Conteudo, bool Dinheiro,
                              xlsx::Sheet &Planilha, bool ConteudoTexto, bool flFormula)
{
    xlsx::Format &formato = Planilha.format(Linha, Coluna);
    if (Dinheiro)
        formato.numberFormat = kFormatoDinheiro;
    if (ConteudoTexto)
        formato.numberFormat = kFormatoTexto;
    escreve(Planilha, Linha, Coluna, Conteudo, flFormula);
    formato.fontSize = 9;
    formato.fill = Linha % 2 != 0 ? kBrancoLinhaImpar : kCinzaLinhaPar;
}

void TGeral::AddRodapeExcel(int Linha, int Coluna, const db::Value &Conteudo, bool Dinheiro, bool flFormula,
                            xlsx::Sheet &Planilha, int corFonte, int corInterior)
{
    escreve(Planilha, Linha, Coluna, Conteudo, flFormula);
    xlsx::Format &formato = Planilha.format(Linha, Coluna);
    formato.fontSize = 10;
    formato.bold = true;
    formato.fontColour = cor(corFonte);
    // The none colour leaves the fill as it was, as in the header.
    if (cor(corInterior) != xlsx::kNoColour)
        formato.fill = cor(corInterior);
    if (Dinheiro)
        formato.numberFormat = kFormatoDinheiro;
}

void TGeral::PintaCelulaExcel(int Linha, int Coluna, xlsx::Sheet &Planilha, int Cor)
{
    Planilha.format(Linha, Coluna).fill = cor(Cor);
}

void TGeral::QueryToExcel(const db::Cursor &QRY)
{
    if (!QRY.isOpen())
        throw std::runtime_error("A consulta está fechada.");
    const db::Dataset &dados = QRY.dataset();
    xlsx::Workbook pasta;
    xlsx::Sheet &planilha = pasta.addSheet("Plan1");
    for (int coluna = 0; coluna < dados.columnCount(); ++coluna)
        planilha.setValue(1, coluna + 1, QRY.displayLabel(dados.columns()[coluna].name));
    for (int linha = 0; linha < dados.rowCount(); ++linha)
        for (int coluna = 0; coluna < dados.columnCount(); ++coluna) {
            const db::Value valor = dados.value(linha, coluna);
            escreveCampo(planilha, linha + 2, coluna + 1, tipoDoCampo(dados.columns()[coluna], valor), valor);
        }
    planilha.fitColumns();
    bool aberta = true;
    const QString caminho =
        xlsx::showWorkbook(pasta, [&](const QString &arquivo) { aberta = Interface().abreArquivo(arquivo); });
    if (!aberta)
        throw std::runtime_error(QString("Não foi possível abrir a planilha %1.").arg(caminho).toStdString());
}

QString TGeral::QueryToJson(const db::Cursor &QRY, TRotuloJson RotuloJson, TFormatoDataJson FormatoDataHora)
{
    if (QRY.isEmpty())
        return "{}";
    const db::Dataset &dados = QRY.dataset();
    const int linha = linhaAtual(QRY);
    nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
    for (int coluna = 0; coluna < dados.columnCount(); ++coluna) {
        const db::Column &campo = dados.columns()[coluna];
        const QString chave = RotuloJson == rjDisplayLabel ? QRY.displayLabel(campo.name) : campo.name;
        const db::Value valor = dados.value(linha, coluna);
        objeto[chave.toStdString()] = valorJson(tipoDoCampo(campo, valor), valor, FormatoDataHora);
    }
    return QString::fromStdString(objeto.dump());
}
