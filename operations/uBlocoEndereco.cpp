#include "operations/uBlocoEndereco.h"

#include "data/uDM.h"
#include "operations/uCamposDoBalcao.h"
#include "registers/uEnderecos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QComboBox *novoCombo(QWidget *pai, const char *nome)
{
    auto *combo = new QComboBox(pai);
    combo->setObjectName(nome);
    combo->setMaxVisibleItems(20);
    return combo;
}

// Fills the combo with the rows of the parent's key, or only with the prompt while no parent is chosen.
void preenche(QComboBox *combo, int chavePai, const QString &semPai, const QString &primeiro,
              const QString &sql, const QString &chave, const QString &texto, bool sempreComAviso)
{
    if (chavePai <= 0) {
        const QSignalBlocker bloqueio(combo);
        combo->clear();
        combo->addItem(semPai, 0);
        return;
    }
    TGeral::MontaCbb(sempreComAviso ? semPai : primeiro, chave, texto, combo,
                     DM->ADOConnection1.query(sql, {{"pai", chavePai}}));
}

void seleciona(QComboBox *combo, int chave)
{
    const QSignalBlocker bloqueio(combo);
    combo->setCurrentIndex(std::max(0, combo->findData(chave)));
}

} // namespace

TBlocoEndereco::TBlocoEndereco(QWidget *pai) : QObject(pai)
{
    cmbEstado = novoCombo(pai, "cmbEstado");
    cmbCidade = novoCombo(pai, "cmbCidade");
    cmbBairro = novoCombo(pai, "cmbBairro");
    cmbLogradouro = novoCombo(pai, "cmbLogradouro");
    EdtCep = new QLineEdit(pai);
    EdtCep->setObjectName("EdtCep");
    EdtCep->setReadOnly(true);
    connect(cmbEstado, &QComboBox::currentIndexChanged, this, [this] { MontaCidade(); });
    connect(cmbCidade, &QComboBox::currentIndexChanged, this, [this] { MontaBairro(); });
    connect(cmbBairro, &QComboBox::currentIndexChanged, this, [this] { MontaLogradouro(); });
    connect(cmbLogradouro, &QComboBox::currentIndexChanged, this, [this] { escolheLogradouro(); });
}

void TBlocoEndereco::MontaEstado()
{
    TGeral::MontaCbb(
        "-UF", "idEstado", "sgEstado", cmbEstado,
        DM->ADOConnection1.query("SELECT idEstado, sgEstado FROM dbo.tbgEstado ORDER BY sgEstado"));
    MontaCidade();
}

void TBlocoEndereco::MontaCidade()
{
    preenche(cmbCidade, TGeral::CbbChave(cmbEstado), "-- Selecione uma Cidade -", "-CIDADE",
             "SELECT idCidade, nmCidade FROM dbo.tbgCidade WHERE idEstado = :pai ORDER BY nmCidade",
             "idCidade", "nmCidade", SempreComAviso);
    MontaBairro();
}

void TBlocoEndereco::MontaBairro()
{
    preenche(cmbBairro, TGeral::CbbChave(cmbCidade), "-- Selecione um Bairro -", "-BAIRRO",
             "SELECT idBairro, nmBairro FROM dbo.tbgBairro WHERE idCidade = :pai ORDER BY nmBairro",
             "idBairro", "nmBairro", SempreComAviso);
    MontaLogradouro();
}

void TBlocoEndereco::MontaLogradouro()
{
    preenche(cmbLogradouro, TGeral::CbbChave(cmbBairro), "-- Selecione um Logradouro -", "-LOGRADOURO",
             "SELECT idLogradouro, nmLogradouro FROM dbo.tbgLogradouro WHERE idBairro = :pai ORDER BY "
             "nmLogradouro",
             "idLogradouro", "nmLogradouro", SempreComAviso);
    escolheLogradouro();
}

void TBlocoEndereco::escolheLogradouro()
{
    const int idLogradouro = TGeral::CbbChave(cmbLogradouro);
    EdtCep->setText(idLogradouro == 0
                        ? QString()
                        : Local
                              ->Volte("SELECT cdCEP FROM dbo.tbgLogradouro WHERE idLogradouro = :id", "cdCEP",
                                      "", {{"id", idLogradouro}})
                              .toString()
                              .trimmed());
    if (aoEscolherLogradouro)
        aoEscolherLogradouro(idLogradouro);
}

void TBlocoEndereco::RetornaLogradouro(int idLogradouro)
{
    const db::Dataset endereco = DM->ADOConnection1.query(
        "SELECT idLogradouro, cdCEP, idBairro, idCidade, idEstado, sgEstado FROM dbo.vwEndereco "
        "WHERE idLogradouro = :id",
        {{"id", idLogradouro}});
    if (endereco.isEmpty())
        return;
    seleciona(cmbEstado, int(endereco.value(0, "idEstado").toInt()));
    MontaCidade();
    seleciona(cmbCidade, int(endereco.value(0, "idCidade").toInt()));
    MontaBairro();
    seleciona(cmbBairro, int(endereco.value(0, "idBairro").toInt()));
    MontaLogradouro();
    seleciona(cmbLogradouro, idLogradouro);
    escolheLogradouro();
}

void TBlocoEndereco::Mostra(int idLogradouro)
{
    RetornaLogradouro(idLogradouro);
    if (aoEscolherLogradouro)
        aoEscolherLogradouro(idLogradouro);
}

bool TBlocoEndereco::EscolheNoCadastro(QWidget *form)
{
    int idLogradouro = 0;
    if (!balcao::escolheLogradouro(form, idLogradouro))
        return false;
    Mostra(idLogradouro);
    return true;
}

void TBlocoEndereco::Coloca(QGridLayout *grade, int linha, const QString &rotuloEstado,
                            QPushButton *botaoDaRua)
{
    balcao::linha(grade, linha, 0, rotuloEstado, cmbEstado);
    balcao::linha(grade, linha, 2, "Cidade", cmbCidade);
    balcao::linha(grade, linha, 4, "Bairro", cmbBairro);
    auto *rua = new QHBoxLayout;
    rua->addWidget(cmbLogradouro, 1);
    rua->addWidget(botaoDaRua);
    auto *rotuloRua = new QLabel("Logradouro*", cmbLogradouro->parentWidget());
    rotuloRua->setBuddy(cmbLogradouro);
    grade->addWidget(rotuloRua, linha + 1, 0);
    grade->addLayout(rua, linha + 1, 1, 1, 3);
    balcao::linha(grade, linha + 1, 4, "CEP", EdtCep);
}
