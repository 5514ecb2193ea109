#pragma once

#include "db/Query.h"

#include <QRegularExpression>
#include <QStringList>
#include <string>

namespace testsupport {

// A decimal as written without its trailing zeros ("90.000000" as "90"); any other text as it is.
inline QString semZerosADireita(QString texto)
{
    static const QRegularExpression decimal("^-?\\d+\\.\\d+$");
    if (!decimal.match(texto).hasMatch())
        return texto;
    while (texto.endsWith('0'))
        texto.chop(1);
    if (texto.endsWith('.'))
        texto.chop(1);
    return texto;
}

// The dataset's rows as "field|field" texts.
inline std::string linhas(const db::Dataset &dados, const QStringList &campos)
{
    QStringList resultado;
    for (int linha = 0; linha < dados.rowCount(); ++linha) {
        QStringList valores;
        for (const QString &campo : campos)
            valores << (dados.value(linha, campo).isNull()
                            ? "<nulo>"
                            : semZerosADireita(dados.value(linha, campo).toString()));
        resultado << valores.join('|');
    }
    return resultado.join('\n').toStdString();
}

inline std::string linhas(const db::Query &query, const QStringList &campos)
{
    return linhas(query.dataset(), campos);
}

} // namespace testsupport
