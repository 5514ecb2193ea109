#pragma once

#include "db/Dataset.h"

#include <QString>
#include <QStringList>

namespace caixa {

// The cash reports' name of a document's payment form: 1 "Cheque", 2 "Cartão de Crédito", 3 "Depósito
// Bancário" where deposits are named, any other form empty.
inline QString NomeDaFormaDePagamento(const QString &Coluna, bool ComDeposito)
{
    return "CASE " + Coluna + " WHEN 1 THEN 'Cheque' WHEN 2 THEN 'Cartão de Crédito'" +
           (ComDeposito ? " WHEN 3 THEN 'Depósito Bancário'" : "") + " ELSE '' END";
}

// The settled invoices of the report's rows totalled by the key columns, as "SELECT <keys>,
// SUM(vlPago) AS Total, COUNT(*) AS Qtd ... GROUP BY <keys> ORDER BY <keys>" over the same rows gives
// them: one row a key, in ascending order of the keys (numbers by value, texts case-insensitively: the
// keys are a settler and the view's "Locação" or "Venda"), Total null where every vlPago is.
db::Dataset TotaisPorChave(const db::Dataset &Faturas, const QStringList &Chaves);

} // namespace caixa
