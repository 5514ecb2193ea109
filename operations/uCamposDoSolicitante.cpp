/*
 * Fills, reads and checks the page of the person a counter record is made out to. criaSolicitante
 * builds the tab and its identity edits; criaEndereco and then criaBotaoDaRua add to that same
 * tab, so they must run after it and in that order. Data reaches the edits from a register's list
 * row, from the contract's people picker or from a query by key. The keys stay in idSolicitante
 * and idLogradouro, apart from the texts shown.
 */
#include "operations/uCamposDoSolicitante.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "operations/uBlocoEndereco.h"
#include "operations/uCamposDoBalcao.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmLocalizaPessoaContrato.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace balcao {

bool EscolhePessoaDoContrato(int idContrato, const QString &cdContrato, bool solicitante,
                             const std::function<void(int idPessoa, const db::Cursor &pessoa)> &escolhida)
{
    TfrmLocalizaPessoaContrato pessoas;
    pessoas.Contrato = idContrato;
    pessoas.lblPravel->setText(cdContrato);
    pessoas.Solicitante = solicitante;
    pessoas.setModal(true);
    if (Local->Interface().executaModal(pessoas) != int(ModalResult::Ok))
        return false;
    // The row belongs to the picker, a local of this function, so escolhida must read what it
    // needs during the call and keep no reference to it.
    escolhida(pessoas.idPessoa, pessoas.qry);
    return true;
}

void CamposDoSolicitante::criaSolicitante(QTabWidget *abas, const QString &titulo, const QString &papel,
                                          int tamanhoDosFones)
{
    tbsSolicitante = new QWidget;
    tbsSolicitante->setObjectName("tbs" + papel);
    // The page is created without a parent; addTab hands its ownership to the tabs.
    abas->addTab(tbsSolicitante, titulo);
    QWidget *aba = tbsSolicitante;
    // Joins prefix and role, so that "edtRg" with the role "Solicitante" gives "edtRgSolicitante".
    // The byte array is a temporary: its constData() holds only until the end of the statement
    // that calls it.
    const auto nome = [&](const char *prefixo) { return (prefixo + papel).toUtf8(); };
    edtSolicitante = campo(aba, nome("edt").constData(), 0, true);
    btnSolicitante = botaoDeBusca(aba, nome("btn").constData(), edtSolicitante);
    edtRgSolicitante = campo(aba, nome("edtRg").constData(), 20);
    EdtCPFSolicitante = campoComMascara(aba, nome("EdtCPF").constData(), "!999.999.999-99;0;_");
    EdtFonesSolicitante = campo(aba, nome("EdtFones").constData(), tamanhoDosFones);
}

void CamposDoSolicitante::criaEndereco()
{
    QWidget *aba = tbsSolicitante;
    Endereco = new TBlocoEndereco(aba);
    // The combos and the CEP edit are the block's own; these pointers are second names for them,
    // not further controls.
    cmbEstado = Endereco->cmbEstado;
    cmbCidade = Endereco->cmbCidade;
    cmbBairro = Endereco->cmbBairro;
    cmbLogradouro = Endereco->cmbLogradouro;
    EdtCep = Endereco->EdtCep;
    // The callback keeps `this`, so the object must not be copied or moved elsewhere while the
    // block can still call it.
    Endereco->aoEscolherLogradouro = [this](int chave) { idLogradouro = chave; };
    // As long as the procedures keep them.
    EdtNn = campo(aba, "EdtNn", 5);
    EdtDsComplemento = campo(aba, "EdtDsComplemento", 100);
}

void CamposDoSolicitante::criaBotaoDaRua(QWidget *form)
{
    BtnLogradouroReside = BotaoDoSeletor(tbsSolicitante, "BtnLogradouroReside");
    // The button is the connection's context, so the link ends with the button; until then both
    // this object and `form` have to stay alive.
    QObject::connect(BtnLogradouroReside, &QPushButton::clicked, BtnLogradouroReside, [this, form] {
        if (Endereco->EscolheNoCadastro(form))
            EdtNn->setFocus();
    });
}

void CamposDoSolicitante::mostraDaLista(const db::Cursor &lista, const Colunas &colunas)
{
    idSolicitante = int(lista.field(colunas.pessoa).toInt());
    idLogradouro = int(lista.field(colunas.logradouro).toInt());
    edtSolicitante->setText(texto(lista, colunas.nome));
    edtRgSolicitante->setText(texto(lista, colunas.rg));
    EdtCPFSolicitante->setText(texto(lista, colunas.cpf));
    EdtFonesSolicitante->setText(texto(lista, colunas.fones));
    EdtNn->setText(texto(lista, colunas.numero));
    EdtDsComplemento->setText(texto(lista, colunas.complemento));
}

// Leaves idSolicitante and the address as they are: the caller sets the key itself, as
// escolheSolicitanteDoContrato does.
void CamposDoSolicitante::mostraSolicitante(const db::Cursor &pessoa)
{
    edtSolicitante->setText(texto(pessoa, "nmPessoa"));
    edtRgSolicitante->setText(texto(pessoa, "cdRG"));
    EdtCPFSolicitante->setText(texto(pessoa, "cdCPF"));
    EdtFonesSolicitante->setText(texto(pessoa, "cdTelefones"));
}

void CamposDoSolicitante::escolheSolicitanteDoContrato(int idContrato, const QString &cdContrato)
{
    // The key and the edits change only inside the callback, which runs only on Ok, so the
    // returned bool has nothing left to tell.
    EscolhePessoaDoContrato(idContrato, cdContrato, true, [this](int idPessoa, const db::Cursor &pessoa) {
        idSolicitante = idPessoa;
        mostraSolicitante(pessoa);
    });
}

db::Dataset CamposDoSolicitante::mostraPessoa()
{
    // The left join keeps a person without a tbgPessoaFisica row: the row still comes, with
    // dtNascimento, cdCPF and cdRG null.
    db::Dataset dados = DM->ADOConnection1.query(
        "SELECT P.nmPessoa, P.cdTelefones, P.cdFoneSMS, P.dsEmail, PF.dtNascimento, PF.cdCPF, PF.cdRG "
        "FROM dbo.tbgPessoa P LEFT JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
        "WHERE P.idPessoa = :id",
        {{"id", idSolicitante}});
    // The edits keep their former texts here; the caller learns of it from the empty dataset.
    if (dados.isEmpty())
        return dados;
    const auto valor = [&](const char *nome) { return dados.value(0, nome).toString().trimmed(); };
    edtSolicitante->setText(valor("nmPessoa"));
    edtRgSolicitante->setText(valor("cdRG"));
    EdtCPFSolicitante->setText(valor("cdCPF"));
    EdtFonesSolicitante->setText(valor("cdTelefones"));
    return dados;
}

bool CamposDoSolicitante::verificaSolicitante(QTabWidget *abas,
                                              std::initializer_list<Exigencia> exigencias) const
{
    // The order of the list is the order of priority: with rules that are true, false, false, only
    // the second one's message is given.
    for (const Exigencia &exigencia : exigencias)
        if (!exigencia.cumprida)
            return recusa(abas, exigencia.mensagem, tbsSolicitante, exigencia.foco);
    return true;
}

} // namespace balcao
