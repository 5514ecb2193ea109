/*
 * Prints the exclusion requests attended in a period, as a detail list and as counts. The region,
 * administrative branch and branch combos are filled from the top down, and a change in one
 * refills those below it. On btnVisualizar both dates are checked, then MontaRelatorio and
 * MontaResumo each call Origem for the same joins and conditions and add their own column list and
 * ordering. Because the two share Origem and kTipo, a change to the selection or to the
 * sale/rental rule reaches both datasets.
 */
#include "reports/ufrmImpSolicitacao.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A request without a rental is a sale's.
const char *const kTipo = "CASE WHEN S.idLocacao IS NULL THEN 'Venda' ELSE 'Locação' END";

} // namespace

// Moldura is given the two date edits, so they are created before it in the initialiser list; what
// decides this is the declaration order in the class, where Moldura must stay after them.
TfrmImpSolicitacao::TfrmImpSolicitacao(QWidget *parent)
    : TfrmSimples(parent), edtInicio(TMolduraRelatorio::EditDeData(this, "edtInicio", "99/99/9999")),
      edtFim(TMolduraRelatorio::EditDeData(this, "edtFim", "99/99/9999")), QryDados(DM->ADOConnection1),
      QryRelatorio(DM->ADOConnection1), QryResumo(DM->ADOConnection1),
      Moldura("SolicitacaoExclusao.fr3", TMolduraRelatorio::expTodas, edtInicio, edtFim)
{
    setWindowTitle("Solicitações de Exclusão");
    // setWindowFlags replaces the whole set, so each wanted button is named; the maximise button
    // is left out to match the fixed size set below.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cbbRegional = new QComboBox(this);
    cbbRegional->setObjectName("cbbRegional");
    cbbFilialAdministrativa = new QComboBox(this);
    cbbFilialAdministrativa->setObjectName("cbbFilialAdministrativa");
    cbbFilial = new QComboBox(this);
    cbbFilial->setObjectName("cbbFilial");
    btnVisualizar = new QPushButton("Visualizar", this);
    btnVisualizar->setObjectName("btnVisualizar");

    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel("Início", this), 0, 0);
    filtros->addWidget(edtInicio, 1, 0);
    filtros->addWidget(new QLabel("Fim", this), 0, 1);
    filtros->addWidget(edtFim, 1, 1);
    filtros->addWidget(new QLabel("Regional", this), 2, 0, 1, 2);
    filtros->addWidget(cbbRegional, 3, 0, 1, 2);
    filtros->addWidget(new QLabel("Filial Administrativa", this), 4, 0, 1, 2);
    filtros->addWidget(cbbFilialAdministrativa, 5, 0, 1, 2);
    filtros->addWidget(new QLabel("Filial", this), 6, 0, 1, 2);
    filtros->addWidget(cbbFilial, 7, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualizar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addStretch();
    layout->addLayout(botoes);
    setFixedSize(380, 290);

    // Connected before FormShow fills the combos; the signal also fires on index changes made by
    // code, so a fill can itself trigger a refill of the lists below.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { cbbRegionalChange(); });
    connect(cbbFilialAdministrativa, &QComboBox::currentIndexChanged, this,
            [this] { cbbFilialAdministrativaChange(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

void TfrmImpSolicitacao::FormShow()
{
    // Each list depends on a choice in the one before it, so the order runs from region to branch.
    // No default period is set here, which is why the focus goes to the start date for the user to
    // type.
    MontaRegional();
    MontaFilialAdministrativa();
    MontaFilial();
    edtInicio->setFocus();
}

bool TfrmImpSolicitacao::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpSolicitacao::cbbRegionalChange()
{
    // The administrative branches come first, since MontaFilial reads the choice made in that
    // combo.
    MontaFilialAdministrativa();
    MontaFilial();
}

void TfrmImpSolicitacao::cbbFilialAdministrativaChange()
{
    MontaFilial();
}

void TfrmImpSolicitacao::MontaRegional()
{
    TMolduraRelatorio::MontaRegionais(cbbRegional, "-- TODAS AS REGIONAIS --", QryDados);
}

void TfrmImpSolicitacao::MontaFilialAdministrativa()
{
    TMolduraRelatorio::MontaFiliaisAdm(cbbFilialAdministrativa, "-- TODAS AS FILIAIS ADM. --", cbbRegional,
                                       QryDados);
}

void TfrmImpSolicitacao::MontaFilial()
{
    db::Params parametros;
    QString sql = "SELECT idFilial, nmFilial FROM tbgFilial WITH (NOLOCK)";
    // Index 0 is the entry for all and -1 an empty combo, so only a higher index stands for a real
    // administrative branch and adds the condition.
    if (cbbFilialAdministrativa->currentIndex() > 0) {
        sql += " WHERE idFilialAdministrativa = :idFilialAdministrativa";
        parametros.set("idFilialAdministrativa", TGeral::CbbChave(cbbFilialAdministrativa));
    }
    // The ordering is appended last because the WHERE before it is optional.
    TMolduraRelatorio::MontaCbbFiliais(cbbFilial, QryDados, sql + " ORDER BY nmFilial", parametros);
}

void TfrmImpSolicitacao::btnVisualizarClick()
{
    // Both dates are required, since Origem always filters by the period. One message serves
    // either failure, and nothing is queried.
    if (!TGeral::ValidaData(edtInicio->text(), true) || !TGeral::ValidaData(edtFim->text(), true)) {
        Local->MSG_OK("Período inválido! Verifique.", false);
        return;
    }
    MontaRelatorio();
    MontaResumo();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", QryRelatorio.dataset());
    frxReport1.setDataset("Resumo", QryResumo.dataset());
    Moldura.Visualiza(frxReport1,
                      {{"Periodo", "Periodo: " + edtInicio->text() + " a " + edtFim->text()},
                       {"Regional", "Regional: " + cbbRegional->currentText()},
                       {"FilialAdm", "Filial Administrativa: " + cbbFilialAdministrativa->currentText()},
                       {"Filial", "Filial: " + cbbFilial->currentText()}});
}

// The requests attended in the period, under the requesting user's branch; a request keeps its rental's
// key after the rental is deleted, so only a sale's has none.
QString TfrmImpSolicitacao::Origem(db::Params &Parametros) const
{
    // The region and branches hang on US, the user who asked, so the report follows that user's
    // branch and not that of UA, who attended. The inner join on UA also drops a request that has
    // no attending user. The period clause registers its dates in Parametros.
    QString sql = "FROM slvSolicitacao S WITH (NOLOCK) "
                  "INNER JOIN vwUsuario US WITH (NOLOCK) ON US.idUsuario = S.idUsuarioSolicita "
                  "INNER JOIN vwUsuario UA WITH (NOLOCK) ON UA.idUsuario = S.idUsuarioAtende "
                  "INNER JOIN tbgFilial F WITH (NOLOCK) ON F.idFilial = US.idFilial "
                  "INNER JOIN tbgFilialAdministrativa FA WITH (NOLOCK) "
                  "ON FA.idFilialAdministrativa = F.idFilialAdministrativa "
                  "INNER JOIN tbgRegional R WITH (NOLOCK) ON R.idRegional = FA.idRegional "
                  "WHERE " +
                  Moldura.ClausulaPeriodo("S.dtAtendida", Parametros);
    // Pairs each combo with the column it restricts; the prefixes are the aliases defined in the
    // joins above.
    const std::pair<const QComboBox *, const char *> escolhas[] = {
        {cbbRegional, "R.idRegional"},
        {cbbFilialAdministrativa, "FA.idFilialAdministrativa"},
        {cbbFilial, "F.idFilial"}};
    for (const auto &[combo, coluna] : escolhas) {
        const int chave = TGeral::CbbChave(combo);
        // A key of zero or less means no choice was made, so that level adds no condition. Choices
        // at several levels are combined with AND.
        if (chave <= 0)
            continue;
        // The parameter name is the column without its alias: 'FA.idFilialAdministrativa' yields '
        // AND FA.idFilialAdministrativa = :idFilialAdministrativa'. The three column names differ,
        // so their parameters cannot overwrite one another.
        const QString parametro = QString(coluna).section('.', 1);
        sql += QString(" AND %1 = :%2").arg(coluna, parametro);
        Parametros.set(parametro, chave);
    }
    return sql;
}

void TfrmImpSolicitacao::MontaRelatorio()
{
    db::Params parametros;
    // Origem fills parametros while it builds the text, so it runs before Abre is given them.
    const QString origem = Origem(parametros);
    TMolduraRelatorio::Abre(QryRelatorio,
                            QString("SELECT S.dsMotivo, S.dtSolicitacao, S.dtAtendida, US.nmUsuario AS "
                                    "nmUsuarioSolicita, UA.nmUsuario AS nmUsuarioAtende, F.nmFilial, "
                                    "FA.nmFilialAdministrativa, R.nmRegional, %1 AS nmTipo ")
                                    .arg(kTipo) +
                                origem + " ORDER BY F.nmFilial, S.dtAtendida",
                            parametros);
}

void TfrmImpSolicitacao::MontaResumo()
{
    db::Params parametros;
    const QString origem = Origem(parametros);
    // The kind expression is repeated in GROUP BY because SQL Server does not accept a SELECT
    // alias there, while ORDER BY may use nmTipo. A branch with 3 sale requests and 2 rental
    // requests yields two rows, counting 3 and 2.
    TMolduraRelatorio::Abre(
        QryResumo,
        QString("SELECT R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, %1 AS nmTipo, "
                "COUNT(*) AS qtSolicitacao ")
                .arg(kTipo) +
            origem +
            QString(" GROUP BY R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, %1 "
                    "ORDER BY R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, nmTipo")
                .arg(kTipo),
        parametros);
}
