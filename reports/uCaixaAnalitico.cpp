/*
 * Totals invoice rows in memory. TotaisPorChave finds its column positions once, then walks the
 * rows and gathers them in an ordered map whose comparator, ChaveMenor, decides both which rows
 * share a total and the order they come out in. The map is then written to a new dataset: the key
 * columns, then Total and Qtd.
 */
#include "reports/uCaixaAnalitico.h"

#include "db/Decimal.h"

#include <map>
#include <optional>
#include <vector>

namespace caixa {

namespace {

// Nulls first, as both databases order them.
int compara(const db::Value &a, const db::Value &b)
{
    // With a null and b filled this gives 0 - 1 = -1, so a comes first; two nulls give 0 and fall
    // in the same group.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    if (a.type() == db::Type::Integer && b.type() == db::Type::Integer)
        return a.toInt() < b.toInt() ? -1 : a.toInt() > b.toInt();
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

struct ChaveMenor
{
    bool operator()(const std::vector<db::Value> &a, const std::vector<db::Value> &b) const
    {
        // Indexes b by the size of a, so both keys must have the same length, as those built from
        // `colunas` do.
        for (size_t i = 0; i < a.size(); ++i) {
            if (const int c = compara(a[i], b[i]))
                return c < 0;
        }
        return false;
    }
};

struct Total
{
    std::optional<db::Decimal> soma;
    qint64 quantidade = 0;
};

} // namespace

db::Dataset TotaisPorChave(const db::Dataset &Faturas, const QStringList &Chaves)
{
    std::vector<int> colunas;
    std::vector<db::Column> resultado;
    for (const QString &chave : Chaves) {
        colunas.push_back(Faturas.columnIndex(chave));
        resultado.push_back(Faturas.columns().at(colunas.back()));
    }
    const int valor = Faturas.columnIndex("vlPago");
    const int escala = Faturas.columns().at(valor).scale;
    std::map<std::vector<db::Value>, Total, ChaveMenor> totais;
    for (int linha = 0; linha < Faturas.rowCount(); ++linha) {
        const std::vector<db::Value> &fatura = Faturas.row(linha);
        std::vector<db::Value> chave;
        for (const int coluna : colunas)
            chave.push_back(fatura[coluna]);
        // The first row of a key creates its entry; a later key that differs just in case joins it
        // under the first spelling.
        Total &total = totais[chave];
        ++total.quantidade;
        // A null payment counts in Qtd but leaves the sum as it was: 10, null and 5 give Total 15
        // and Qtd 3.
        const db::Value &pago = fatura[valor];
        if (!pago.isNull())
            total.soma = total.soma.value_or(db::Decimal(0, escala)) + pago.toDecimal(escala);
    }
    resultado.push_back({"Total", db::Type::Decimal, escala});
    resultado.push_back({"Qtd", db::Type::Integer});
    db::Dataset dados(resultado);
    for (auto &[chave, total] : totais) {
        std::vector<db::Value> linha = chave;
        linha.emplace_back(total.soma ? db::Value(*total.soma) : db::Value());
        linha.emplace_back(total.quantidade);
        dados.addRow(std::move(linha));
    }
    return dados;
}

} // namespace caixa
