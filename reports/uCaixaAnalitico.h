#pragma once

#include <QString>

namespace caixa {

// The cash reports' name of a document's payment form: 1 "Cheque", 2 "Cartão de Crédito", 3 "Depósito
// Bancário" where deposits are named, any other form empty.
inline QString NomeDaFormaDePagamento(const QString &Coluna, bool ComDeposito)
{
    return "CASE " + Coluna + " WHEN 1 THEN 'Cheque' WHEN 2 THEN 'Cartão de Crédito'" +
           (ComDeposito ? " WHEN 3 THEN 'Depósito Bancário'" : "") + " ELSE '' END";
}

} // namespace caixa
