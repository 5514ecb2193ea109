#pragma once

#include "db/Dataset.h"

#include <QString>

namespace testsupport {

// The data of the example report (Relatorios/Exemplo.fr3 beside this file): `rows` invoice lines over
// two regions and three branches, sorted as the report groups them.
struct ExampleData
{
    db::Dataset relatorio;
    db::Dataset documentos;
    db::Dataset resumo;
    db::Dataset pendencias;
};

ExampleData makeExampleData(int rows);
QString exampleTemplatesFolder();

} // namespace testsupport
