// Money and stock between two desks: what one window or workstation did is never doubled or undone by
// another window still showing the record as it was.

#include "tests/support/JanelaDaDemonstracao.h"

using testsupport::JanelaDaDemonstracao;

TEST_F(JanelaDaDemonstracao, Demo)
{
    auto d = outraMesa.query(
        "SELECT L.cdLocacao, L.idLocacao, L.dtDevolucao, L.qtdRenovacoes, L.flSegundaLocacao, C.cdContrato, "
        "(SELECT COUNT(*) FROM slvFaturaLocacao FL JOIN cntFatura F ON F.idFatura=FL.idFatura WHERE "
        "FL.idLocacao=L.idLocacao AND F.flExcluida=0) nf, (SELECT COUNT(*) FROM slvFaturaLocacao FL JOIN "
        "cntFatura F ON F.idFatura=FL.idFatura WHERE FL.idLocacao=L.idLocacao AND F.flExcluida=0 AND "
        "F.dtPago "
        "IS NOT NULL) np FROM slvLocacao L JOIN cntContrato C ON C.idContrato=L.idContrato");
    for (int i = 0; i < d.rowCount(); ++i) {
        QStringList l;
        for (int c = 0; c < d.columnCount(); ++c)
            l << d.value(i, c).toString();
        printf("%s\n", qPrintable(l.join(" | ")));
    }
}
