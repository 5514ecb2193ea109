/*
 * Runs a report by date and branch whose particulars come from a TDescricaoPorDataEFilial, so its
 * twins differ in data and not in code. FormShow fills the lists from the region down, and a
 * change of region or administrative branch refills what hangs on it. A press of "&Visualiza"
 * stores the marked branches, checks the input, opens the detail and summary queries and binds
 * both to the template. Both queries take their conditions from Filtros, which reads the stored
 * branches and the current combos, so they cover the same selection.
 */
#include "reports/uImpPorDataEFilial.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The object name is more than a label: FormShow looks up the widget to focus by it, so a renamed
// widget must be renamed in the descriptions too.
QComboBox *combo(QWidget *pai, const char *nome)
{
    auto *cbb = new QComboBox(pai);
    cbb->setObjectName(nome);
    return cbb;
}

QTreeWidget *listaDeFiliais(QWidget *pai)
{
    auto *lsv = new QTreeWidget(pai);
    lsv->setObjectName("lsvFilial");
    lsv->setHeaderLabels({"Filial"});
    // The branches form a flat list, so the space for expand arrows is dropped.
    lsv->setRootIsDecorated(false);
    return lsv;
}

} // namespace

// Initialization follows the order of declaration in the class: descricao_ and the date edits come
// before Moldura, which needs them. `Descricao` is moved from on the way, so the code from there
// on reads descricao_ instead.
TfrmImpPorDataEFilial::TfrmImpPorDataEFilial(TDescricaoPorDataEFilial Descricao, QWidget *parent)
    : TfrmSimples(parent), cbbRegional(combo(this, "cbbRegional")), cbbFilialAdm(combo(this, "cbbFilialAdm")),
      cbbItem(combo(this, "cbbItem")), cbbTipo(combo(this, "cbbTipo")), lsvFilial(listaDeFiliais(this)),
      ChbMarcaDesmarcaFilial(
          TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaFilial", "Marca/desmarca todos")),
      EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")),
      btnVisualiza(new QPushButton("&Visualiza", this)), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryResumo(DM->ADOConnection1), descricao_(std::move(Descricao)),
      Moldura(descricao_.Modelo, TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle(descricao_.Titulo);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *filtros = new QGridLayout;
    // A null caption stands for the type combo, whose label comes from the description.
    const std::pair<const char *, QComboBox *> combos[] = {{"Regional", cbbRegional},
                                                           {"Filial Administrativa", cbbFilialAdm},
                                                           {"Item", cbbItem},
                                                           {nullptr, cbbTipo}};
    // A combo takes two grid rows, its label at linha * 2 and itself just below. After the four
    // combos linha is 4: row 8 takes the spare height, the branch list spans rows 0 to 8 and its
    // box sits in row 9.
    int linha = 0;
    for (const auto &[rotulo, cbb] : combos) {
        filtros->addWidget(new QLabel(rotulo ? QString(rotulo) : descricao_.RotuloTipo, this), linha * 2, 0);
        filtros->addWidget(cbb, linha * 2 + 1, 0);
        ++linha;
    }
    filtros->setRowStretch(linha * 2, 1);
    filtros->addWidget(lsvFilial, 0, 1, linha * 2 + 1, 1);
    filtros->addWidget(ChbMarcaDesmarcaFilial, linha * 2 + 1, 1);
    filtros->setColumnStretch(0, 3);
    filtros->setColumnStretch(1, 2);
    auto *periodo = Moldura.LinhaDoPeriodo(this, descricao_.RotuloPeriodo);
    periodo->addWidget(btnVisualiza);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtros, 1);
    layout->addLayout(periodo);

    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { cbbRegionalClick(); });
    connect(cbbFilialAdm, &QComboBox::currentIndexChanged, this, [this] { cbbFilialAdmClick(); });
    connect(ChbMarcaDesmarcaFilial, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(lsvFilial, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpPorDataEFilial::FormShow()
{
    MontaRegional();
    // Without the flag this step is skipped, and the administrative combo is filled by
    // cbbRegionalClick when the region changes. MontaFilial has to cope with that combo being
    // empty.
    if (descricao_.FiliaisAdmNaAbertura)
        MontaFilialAdm();
    MontaFilial();
    Montaitem();
    MontaTipo();
    const QDate hoje = descricao_.DiaLidoDoServidor ? Local->DataServidor().date() : Local->dtServidor.date();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, hoje);
    // A name that matches no widget leaves the focus where it was.
    if (auto *foco = findChild<QWidget *>(descricao_.FocoInicial))
        foco->setFocus();
}

bool TfrmImpPorDataEFilial::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpPorDataEFilial::cbbRegionalClick()
{
    // Administrative branches before branches, since the second list is narrowed by the choice in
    // the first.
    MontaFilialAdm();
    MontaFilial();
}

void TfrmImpPorDataEFilial::cbbFilialAdmClick()
{
    MontaFilial();
}

void TfrmImpPorDataEFilial::MontaRegional()
{
    TMolduraRelatorio::MontaRegionais(cbbRegional, "--TODAS AS REGIONAIS", qryDados);
}

void TfrmImpPorDataEFilial::MontaFilialAdm()
{
    TMolduraRelatorio::MontaFiliaisAdm(cbbFilialAdm, "--TODAS AS FILIAIS ADM", cbbRegional, qryDados);
}

void TfrmImpPorDataEFilial::MontaFilial()
{
    TMolduraRelatorio::MontaFiliais(lsvFilial, cbbRegional, cbbFilialAdm, qryDados);
}

void TfrmImpPorDataEFilial::Montaitem()
{
    TMolduraRelatorio::Abre(qryDados, TMolduraRelatorio::SqlDosItens(), {});
    TMolduraRelatorio::MontaCbbManual(cbbItem, "-- TODOS OS ITENS --", "idItem", "nmItem",
                                      qryDados.dataset());
    // qryDados serves the other lists as well, so it is closed once the combo has taken its rows.
    qryDados.close();
}

void TfrmImpPorDataEFilial::MontaTipo()
{
    // Fixed types are plain texts added without keys, whereas Filtros asks the combo for a key
    // when ColunaDoTipo is set. A description with fixed types should therefore leave that column
    // empty.
    if (descricao_.SqlDosTipos.isEmpty()) {
        cbbTipo->clear();
        cbbTipo->addItems(descricao_.TiposFixos);
        cbbTipo->setCurrentIndex(0);
        return;
    }
    TMolduraRelatorio::Abre(qryDados, descricao_.SqlDosTipos, {});
    TGeral::MontaCbb("--TODOS OS TIPOS", "idTipoVenda", "nmTipoVenda", cbbTipo, qryDados.dataset());
    qryDados.close();
}

void TfrmImpPorDataEFilial::btnVisualizaClick()
{
    // The marks are stored before the checks, so filiaisMarcadas_ and idFilial change even when
    // the press is refused. Branches 3 and 7 give "3,7" in idFilial; the queries use the list of
    // numbers.
    filiaisMarcadas_ = TMolduraRelatorio::ChavesMarcadas(lsvFilial);
    QStringList chaves;
    for (int chave : filiaisMarcadas_)
        chaves << QString::number(chave);
    idFilial = chaves.join(',');
    if (!Moldura.ValidaPeriodo())
        return;
    // At least one branch is required, so the IN clause in Filtros is not built from an empty
    // list.
    if (filiaisMarcadas_.isEmpty()) {
        Local->MSG_OK("Escolha pelo Menos uma Filial!", true);
        lsvFilial->setFocus();
        return;
    }
    // Both queries are opened before the binding below, which hands their datasets to the report.
    MontaRelatorio();
    MontaResumo();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    frxReport1.setDataset("Resumo", qryResumo.dataset());
    TMolduraRelatorio::TVariaveis variaveis;
    if (descricao_.VariavelRegional)
        variaveis.emplace_back("Regional", "Regional: " + cbbRegional->currentText());
    variaveis.emplace_back("Item", "Item : " + cbbItem->currentText());
    variaveis.emplace_back("Tipo", descricao_.PrefixoDoTipo + cbbTipo->currentText());
    Moldura.Visualiza(frxReport1, variaveis);
}

QString TfrmImpPorDataEFilial::Filtros(db::Params &Parametros) const
{
    QString filtros =
        " WHERE " + Moldura.ClausulaPeriodo(descricao_.ColunaDaData, Parametros) + " AND " +
        TMolduraRelatorio::ClausulaIn(descricao_.ColunaDaFilial, filiaisMarcadas_, "idFilial", Parametros);
    // Index 0 is the entry for all items, so a filter is added from index 1 on.
    if (cbbItem->currentIndex() > 0) {
        filtros += " AND I.idItem = :idItem";
        Parametros.set("idItem", TGeral::CbbChave(cbbItem));
    }
    // The type filters when the description names a column for it; otherwise the choice just
    // reaches the template as the variable "Tipo".
    if (!descricao_.ColunaDoTipo.isEmpty() && cbbTipo->currentIndex() > 0) {
        filtros += " AND " + descricao_.ColunaDoTipo + " = :idTipo";
        Parametros.set("idTipo", TGeral::CbbChave(cbbTipo));
    }
    return filtros;
}

void TfrmImpPorDataEFilial::MontaRelatorio()
{
    // The summary builds its own parameters in the same way, so neither query depends on what the
    // other was given.
    db::Params parametros;
    const QString filtros = Filtros(parametros);
    TMolduraRelatorio::Abre(qryRelatorio, descricao_.SelectRelatorio + filtros + descricao_.FimRelatorio,
                            parametros);
}

void TfrmImpPorDataEFilial::MontaResumo()
{
    db::Params parametros;
    const QString filtros = Filtros(parametros);
    TMolduraRelatorio::Abre(qryResumo, descricao_.SelectResumo + filtros + descricao_.FimResumo, parametros);
}
