#pragma once

#include "db/Cursor.h"

#include <vector>

namespace testsupport {

// An open query whose columns and rows the test gives, for helpers that read a query.
class ConsultaFixa : public db::Cursor
{
public:
    ConsultaFixa(std::vector<db::Column> colunas, std::vector<std::vector<db::Value>> linhas)
    {
        db::Dataset dados(std::move(colunas));
        for (auto &linha : linhas)
            dados.addRow(std::move(linha));
        show(std::move(dados));
    }
};

} // namespace testsupport
