#include "registers/ufrmCadPessoaFisica.h"

#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmCadCidade.h"
#include "registers/ufrmCadEstadoCivil.h"
#include "registers/ufrmCadProfissao.h"
#include "registers/ufrmCadReligiao.h"
#include "registers/ufrmCadTipoAposentadoria.h"
#include "registers/ufrmUltimoDesejo.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kCodigo = 102022000;

const char *const kCpfExistente =
    "ATENÇÃO: \rEste CPF já existe no Sistema!\rVerifique se esta pessoa é Titular "
    "ou Dependente de algum Plano já Cadastrado.";
const char *const kCpfInvalido = "ATENÇÃO! O número do CPF é inválido!";

// Refills the combo from a query of "id" and "texto", with an optional first item of key 0, and selects
// the item of the key, or the first one when the key is below 1 or not listed.
void preencheCombo(QComboBox *combo, const QString &sql, const QString &primeiro, int id,
                   const db::Params &parametros = {})
{
    db::Query consulta(DM->ADOConnection1, sql);
    consulta.params() = parametros;
    TGeral::MontaCbb(primeiro, "id", "texto", combo, consulta, true);
    const int indice = id > 0 ? TGeral::CbbIndiceDoObjeto(combo, id) : 0;
    combo->setCurrentIndex(std::max(indice, 0));
}

// Refills a combo of marital statuses, professions or religions, ordered by name. The entry meaning "not
// informed" ("-- Não Definido --", "-- NÃO DEFINIDA --") comes first whatever the collation makes of its
// dashes: it is item 0, which a save sends as Null.
void preencheListaDaPessoa(QComboBox *combo, const QString &tabela, const QString &chave, const QString &nome,
                           int id)
{
    preencheCombo(
        combo,
        QString("SELECT %1 AS id, %2 AS texto FROM %3 WITH (NOLOCK) ORDER BY CASE WHEN %2 LIKE '--%' "
                "THEN 0 ELSE 1 END, %2")
            .arg(chave, nome, tabela),
        {}, id);
}

// The key of the selected item; Null for the first item (or none).
db::Value chaveOuNulo(const QComboBox *combo)
{
    return combo->currentIndex() > 0 ? db::Value(TGeral::CbbChave(combo)) : db::Value();
}

// A typed date of a "!99/99/9999;1;_" edit; Null when its first two characters are blank.
db::Value dataOuNulo(const TMaskEdit *edit)
{
    const QString texto = edit->text();
    if (texto.left(2).trimmed().isEmpty())
        return {};
    return QDate::fromString(texto, "dd/MM/yyyy");
}

QString semBrancos(QString texto)
{
    return texto.remove(' ');
}

// A masked edit; without a mask it takes up to tamanho characters.
TMaskEdit *campoComMascara(QWidget *pai, const char *nome, const QString &mascara, int tamanho = 0)
{
    auto *edit = new TMaskEdit(pai);
    edit->setObjectName(nome);
    if (mascara.isEmpty())
        edit->setMaxLength(tamanho);
    else
        edit->setEditMask(mascara);
    edit->setMinimumWidth(120);
    return edit;
}

QComboBox *combo(QWidget *pai, const char *nome)
{
    auto *cbb = new QComboBox(pai);
    cbb->setObjectName(nome);
    cbb->setMinimumWidth(200);
    return cbb;
}

// A combo with its search button beside it.
QHBoxLayout *comBotao(QComboBox *cbb, QPushButton *botao)
{
    auto *linha = new QHBoxLayout;
    botao->setFixedWidth(32);
    linha->addWidget(cbb, 1);
    linha->addWidget(botao);
    return linha;
}

} // namespace

TfrmCadPessoaFisica::TfrmCadPessoaFisica(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Pessoas Físicas");
    setProperty("Tag", kCodigo);
    tbtInclui->setProperty("Tag", kCodigo + 1);
    tbtAltera->setProperty("Tag", kCodigo + 2);
    tbtExclui->setProperty("Tag", kCodigo + 5);
    cmbLocalizaPor->addItems({"Nome", "Nome Social", "Telefone", "RG", "CPF"});
    criaDados();
    declaraProcedimentos();
    resize(820, 600);
}

void TfrmCadPessoaFisica::criaDados()
{
    QWidget *d = tbsDados;
    EdtNmPessoa = CampoDoCadastro(d, "EdtNmPessoa", 60);
    edtDsNomeSocial = CampoDoCadastro(d, "edtDsNomeSocial", 100);
    EdtDsApelido = CampoDoCadastro(d, "EdtDsApelido", 30);
    EdtDtNascimento = campoComMascara(d, "EdtDtNascimento", "!99/99/9999;1;_");
    EdtDtFalecimento = campoComMascara(d, "EdtDtFalecimento", "!99/99/9999;1;_");
    cmbGenero = combo(d, "cmbGenero");
    EdtCdRG = campoComMascara(d, "EdtCdRG", {}, 20);
    EdtCdCPF = campoComMascara(d, "EdtCdCPF", "!999.999.999-99;0;_");
    EdtCdTelefones = CampoDoCadastro(d, "EdtCdTelefones", 200);
    medtFoneSMS = campoComMascara(d, "medtFoneSMS", "!(99)99999-9999;0;_");
    EdtDsEmail = CampoDoCadastro(d, "EdtDsEmail", 70);
    cmbEstadoCivil = combo(d, "cmbEstadoCivil");
    BtnEstadoCivil = BotaoDoSeletor(d, "BtnEstadoCivil");
    cmbProfissao = combo(d, "cmbProfissao");
    BtnProfissao = BotaoDoSeletor(d, "BtnProfissao");
    cbbTipoAposentadoria = combo(d, "cbbTipoAposentadoria");
    cbbTipoAposentadoria->setEnabled(false);
    BtnTipoAposentadoria = BotaoDoSeletor(d, "BtnTipoAposentadoria");
    cmbReligiao = combo(d, "cmbReligiao");
    BtnReligiao = BotaoDoSeletor(d, "BtnReligiao");
    btnUltimoDesejo = new QPushButton("Último Desejo", d);
    btnUltimoDesejo->setObjectName("btnUltimoDesejo");
    btnUltimoDesejo->setAutoDefault(false);

    auto *nascimento = new QGroupBox("Data e Local de Nascimento", d);
    cmbEstadoNascimento = combo(nascimento, "cmbEstadoNascimento");
    cmbEstadoNascimento->setMinimumWidth(70);
    cmbCidadeNascimento = combo(nascimento, "cmbCidadeNascimento");
    BtnCidadeNascimento = BotaoDoSeletor(nascimento, "BtnCidadeNascimento");
    auto *local = new QHBoxLayout(nascimento);
    local->addWidget(new QLabel("Estado", nascimento));
    local->addWidget(cmbEstadoNascimento);
    local->addWidget(new QLabel("Cidade", nascimento));
    local->addLayout(comBotao(cmbCidadeNascimento, BtnCidadeNascimento), 1);

    auto *grade = new QGridLayout(d);
    // A label and its field (a control, or a combo with its button) at a row and column of the grid.
    auto poe = [d, grade](const QString &texto, QWidget *campo, QLayout *comBotao, int linha, int coluna,
                          int colunas) {
        auto *rotulo = new QLabel(texto, d);
        rotulo->setBuddy(campo);
        grade->addWidget(rotulo, linha, coluna);
        if (comBotao)
            grade->addLayout(comBotao, linha, coluna + 1, 1, colunas);
        else
            grade->addWidget(campo, linha, coluna + 1, 1, colunas);
    };
    poe("Nome", EdtNmPessoa, nullptr, 0, 0, 5);
    poe("Nome Social", edtDsNomeSocial, nullptr, 1, 0, 3);
    poe("Apelido", EdtDsApelido, nullptr, 1, 4, 1);
    poe("Dt. Nascimento", EdtDtNascimento, nullptr, 2, 0, 1);
    poe("Falecimento", EdtDtFalecimento, nullptr, 2, 2, 1);
    poe("Gênero", cmbGenero, nullptr, 2, 4, 1);
    poe("RG", EdtCdRG, nullptr, 3, 0, 1);
    poe("CPF", EdtCdCPF, nullptr, 3, 2, 1);
    poe("Celular Contato", medtFoneSMS, nullptr, 3, 4, 1);
    poe("Telefones", EdtCdTelefones, nullptr, 4, 0, 5);
    poe("E-mail", EdtDsEmail, nullptr, 5, 0, 5);
    poe("Estado Civil", cmbEstadoCivil, comBotao(cmbEstadoCivil, BtnEstadoCivil), 6, 0, 2);
    poe("Profissão", cmbProfissao, comBotao(cmbProfissao, BtnProfissao), 6, 3, 2);
    poe("Tipo de Aposentadoria", cbbTipoAposentadoria, comBotao(cbbTipoAposentadoria, BtnTipoAposentadoria),
        7, 0, 2);
    poe("Religião", cmbReligiao, comBotao(cmbReligiao, BtnReligiao), 7, 3, 2);
    grade->addWidget(nascimento, 8, 0, 1, 6);
    grade->addWidget(btnUltimoDesejo, 9, 5);
    grade->setRowStretch(10, 1);
    for (const int coluna : {1, 3, 5})
        grade->setColumnStretch(coluna, 1);

    connect(cmbEstadoNascimento, &QComboBox::activated, this, [this] { cmbEstadoNascimentoClick(); });
    connect(cmbProfissao, &QComboBox::activated, this, [this] { cmbProfissaoChange(); });
    connect(btnUltimoDesejo, &QPushButton::clicked, this, [this] { btnUltimoDesejoClick(); });
    connect(BtnEstadoCivil, &QPushButton::clicked, this, [this] {
        if (EscolheNoCadastro<TfrmCadEstadoCivil>(this, idEstadoCivil))
            MontaEstadoCivil();
    });
    connect(BtnProfissao, &QPushButton::clicked, this, [this] {
        if (!EscolheNoCadastro<TfrmCadProfissao>(this, idProfissao))
            return;
        MontaProfissao();
        cmbProfissaoChange();
    });
    connect(BtnReligiao, &QPushButton::clicked, this, [this] {
        if (EscolheNoCadastro<TfrmCadReligiao>(this, idReligiao))
            MontaReligiao();
    });
    connect(BtnTipoAposentadoria, &QPushButton::clicked, this, [this] {
        if (EscolheNoCadastro<TfrmCadTipoAposentadoria>(this, idTipoAposentadoria))
            MontaTipoAposentadoria();
    });
    connect(BtnCidadeNascimento, &QPushButton::clicked, this, [this] {
        if (EscolheNoCadastro<TfrmCadCidade>(this, idCidadeNascimento))
            RetornaCidadeNascimento();
    });
}

void TfrmCadPessoaFisica::declaraProcedimentos()
{
    using db::ParamDirection;
    using db::Type;
    const QList<QPair<QString, Type>> antes = {{"@nmPessoa", Type::Text},
                                               {"@flPessoaFisica", Type::Boolean},
                                               {"@cdTelefones", Type::Text},
                                               {"@dsEmail", Type::Text},
                                               {"@dtNascimento", Type::DateTime},
                                               {"@dtFalecimento", Type::DateTime},
                                               {"@cdCPF", Type::Text},
                                               {"@cdRG", Type::Text},
                                               {"@idEstadoCivil", Type::Integer},
                                               {"@idProfissao", Type::Integer},
                                               {"@idCidadeNascimento", Type::Integer},
                                               {"@idReligiao", Type::Integer},
                                               {"@dsApelido", Type::Text}};
    const QList<QPair<QString, Type>> depois = {{"@idTipoAposentadoria", Type::Integer},
                                                {"@cdFoneSMS", Type::Text},
                                                {"@dsNomeSocial", Type::Text},
                                                {"@idGenero", Type::Integer}};
    SPI.setProcedureName("dbo.SPNItbgPessoaFisica4");
    SPU.setProcedureName("dbo.SPNUtbgPessoaFisica4");
    SPI.declare("@idPessoa", ParamDirection::Out, Type::Integer);
    SPU.declare("@idPessoa", ParamDirection::In, Type::Integer);
    for (db::StoredProc *procedimento : {&SPI, &SPU}) {
        for (const auto &[nome, tipo] : antes)
            procedimento->declare(nome, ParamDirection::In, tipo);
        if (procedimento == &SPU)
            SPU.declare("@nmUsuarioConectado", ParamDirection::In, Type::Text);
        for (const auto &[nome, tipo] : depois)
            procedimento->declare(nome, ParamDirection::In, tipo);
        procedimento->declare("@Retorno", ParamDirection::InOut, Type::Integer);
    }
    SPD.setProcedureName("dbo.SPNDtbgPessoaFisica");
    SPD.declare("@idPessoa", ParamDirection::In, Type::Integer);
    SPD.declare("@Retorno", ParamDirection::InOut, Type::Integer);
}

void TfrmCadPessoaFisica::MontaQry(bool PreencherCampos)
{
    const TOperacao op = GetOp();
    QString sql = QString("SELECT %1P.idPessoa, P.nmPessoa, P.nmPessoaOriginal, P.dsNomeSocial, P.dsApelido, "
                          "P.idGenero, P.flMasculino, P.cdTelefones, P.cdFoneSMS, P.dsEmail, P.dtNascimento, "
                          "P.dtFalecimento, P.cdCPF, P.cdRG, P.idEstadoCivil, P.idProfissao, "
                          "P.idTipoAposentadoria, P.idCidadeNascimento, P.idReligiao, E.dsEstadoCivil, "
                          "PR.nmProfissao, C.nmCidade, R.nmReligiao "
                          "FROM vwPessoa P WITH (NOLOCK) "
                          "LEFT JOIN TbgEstadoCivil E WITH (NOLOCK) ON E.idEstadoCivil = P.idEstadoCivil "
                          "LEFT JOIN TbgProfissao PR WITH (NOLOCK) ON PR.idProfissao = P.idProfissao "
                          "LEFT JOIN TbgCidade C WITH (NOLOCK) ON P.idCidadeNascimento = C.idCidade "
                          "LEFT JOIN TbgReligiao R WITH (NOLOCK) ON R.idReligiao = P.idReligiao "
                          "WHERE 1 = 1")
                      .arg(op == TOperacao::l ? "" : "TOP 20 ");
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " AND P.idPessoa = :ChaveID";
        QRY.setParam("ChaveID", ChaveID);
    }
    if (op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text();
        static const QStringList condicoes = {
            "EXISTS (SELECT 1 FROM vwPessoaChar PC WITH (NOLOCK) WHERE PC.idPessoa = P.idPessoa AND "
            "PC.nmPessoa LIKE :texto)",
            "P.dsNomeSocial LIKE :texto", "P.cdTelefones LIKE :texto", "P.cdRG = :texto", "P.cdCPF = :texto"};
        const int item = std::clamp(cmbLocalizaPor->currentIndex(), 0, int(condicoes.size()) - 1);
        sql += " AND " + condicoes[item];
        QRY.setParam("texto", item <= 2 ? "%" + texto + "%" : texto);
    }
    if (LocalizaID) {
        sql += " AND P.idPessoa = :idLocalizado";
        QRY.setParam("idLocalizado", ChaveID);
        LocalizaID = false;
    }
    QRY.setSql(sql + " ORDER BY P.nmPessoaOriginal");
}

void TfrmCadPessoaFisica::SetVisible()
{
    MostraColunas(dbg, {{"nmPessoa", "Nome", 250},
                        {"dtNascimento", "Nascimento", 70, TDateColumn},
                        {"dtFalecimento", "Falecimento", 70, TDateColumn},
                        {"cdCPF", "CPF", 100},
                        {"cdRG", "RG", 100},
                        {"dsApelido", "Apelido", 100},
                        {"dsEstadoCivil", "Estado Civil", 100},
                        {"nmProfissao", "Profissão", 100},
                        {"nmCidade", "Naturalilade", 100},
                        {"nmReligiao", "Religião", 100}});
}

void TfrmCadPessoaFisica::parametros(db::StoredProc &procedimento)
{
    procedimento.setParam("@nmPessoa", EdtNmPessoa->text().trimmed());
    procedimento.setParam("@flPessoaFisica", true);
    procedimento.setParam("@cdTelefones", EdtCdTelefones->text().trimmed());
    procedimento.setParam("@dsEmail", EdtDsEmail->text().trimmed());
    procedimento.setParam("@dtNascimento", dataOuNulo(EdtDtNascimento));
    procedimento.setParam("@dtFalecimento", dataOuNulo(EdtDtFalecimento));
    procedimento.setParam("@cdCPF", cpf().isEmpty() ? db::Value() : db::Value(cpf()));
    procedimento.setParam("@cdRG", EdtCdRG->text().trimmed());
    procedimento.setParam("@idEstadoCivil", chaveOuNulo(cmbEstadoCivil));
    procedimento.setParam("@idProfissao", chaveOuNulo(cmbProfissao));
    procedimento.setParam("@idCidadeNascimento", chaveOuNulo(cmbCidadeNascimento));
    procedimento.setParam("@idReligiao", chaveOuNulo(cmbReligiao));
    procedimento.setParam("@dsApelido", EdtDsApelido->text().trimmed());
    procedimento.setParam("@idTipoAposentadoria", chaveOuNulo(cbbTipoAposentadoria));
    procedimento.setParam("@cdFoneSMS", medtFoneSMS->text().trimmed());
    const QString nomeSocial = edtDsNomeSocial->text().trimmed();
    procedimento.setParam("@dsNomeSocial", nomeSocial.isEmpty() ? db::Value() : db::Value(nomeSocial));
    procedimento.setParam("@idGenero", cmbGenero->currentIndex() < 0 ? 1 : TGeral::CbbChave(cmbGenero));
}

void TfrmCadPessoaFisica::SetInsert()
{
    SPI.setParam("@idPessoa", db::Value());
    parametros(SPI);
}

void TfrmCadPessoaFisica::SetUpdate()
{
    SPU.setParam("@idPessoa", ChaveID);
    parametros(SPU);
    SPU.setParam("@nmUsuarioConectado", Local->nmLogin);
}

void TfrmCadPessoaFisica::SetDelete()
{
    SPD.setParam("@idPessoa", ChaveID);
}

void TfrmCadPessoaFisica::SetKey()
{
    ChaveID = int(SPI.param("@idPessoa").toInt());
}

void TfrmCadPessoaFisica::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idPessoa").toInt());
    EdtNmPessoa->setText(QRY.field("nmPessoaOriginal").toString());
    const QList<QPair<QLineEdit *, const char *>> textos = {{edtDsNomeSocial, "dsNomeSocial"},
                                                            {EdtDsApelido, "dsApelido"},
                                                            {medtFoneSMS, "cdFoneSMS"},
                                                            {EdtCdTelefones, "cdTelefones"},
                                                            {EdtDsEmail, "dsEmail"},
                                                            {EdtCdCPF, "cdCPF"},
                                                            {EdtCdRG, "cdRG"}};
    for (const auto &[edit, coluna] : textos) {
        const QString valor = QRY.field(coluna).toString().trimmed();
        if (auto *mascara = qobject_cast<TMaskEdit *>(edit))
            mascara->setText(valor);
        else
            edit->setText(valor);
    }
    for (const auto &[edit, coluna] :
         {std::pair{EdtDtNascimento, "dtNascimento"}, {EdtDtFalecimento, "dtFalecimento"}}) {
        const db::Value data = QRY.field(coluna);
        edit->setText(data.isNull() ? QString() : data.toDate().toString("dd/MM/yyyy"));
    }
    idEstadoCivil = int(QRY.field("idEstadoCivil").toInt());
    idProfissao = int(QRY.field("idProfissao").toInt());
    idTipoAposentadoria = int(QRY.field("idTipoAposentadoria").toInt());
    idCidadeNascimento = int(QRY.field("idCidadeNascimento").toInt());
    idReligiao = int(QRY.field("idReligiao").toInt());
    idGenero = int(QRY.field("idGenero").toInt());
    if (idGenero <= 0)
        idGenero = QRY.field("flMasculino").toBool() ? 1 : 2;
    MontaGenero();
    RetornaCidadeNascimento();
    MontaEstadoCivil();
    MontaProfissao();
    MontaTipoAposentadoria();
    MontaReligiao();
}

void TfrmCadPessoaFisica::Foco()
{
    QWidget *primeiro = EdtNmPessoa->isEnabled() ? static_cast<QWidget *>(EdtNmPessoa) : cmbGenero;
    primeiro->setFocus();
    EdtNmPessoa->selectAll();
}

void TfrmCadPessoaFisica::MontaGenero()
{
    db::Query consulta(
        DM->ADOConnection1,
        "SELECT idGenero AS id, dsGenero AS texto FROM tbgGenero WITH (NOLOCK) ORDER BY dsGenero");
    TGeral::MontaCbb({}, "id", "texto", cmbGenero, consulta, true);
    cmbGenero->setCurrentIndex(idGenero <= 0 ? 0 : TGeral::CbbIndiceDoObjeto(cmbGenero, idGenero));
}

void TfrmCadPessoaFisica::MontaEstadoCivil()
{
    preencheListaDaPessoa(cmbEstadoCivil, "TbgEstadoCivil", "idEstadoCivil", "dsEstadoCivil", idEstadoCivil);
}

void TfrmCadPessoaFisica::MontaProfissao()
{
    preencheListaDaPessoa(cmbProfissao, "TbgProfissao", "idProfissao", "nmProfissao", idProfissao);
}

void TfrmCadPessoaFisica::MontaReligiao()
{
    preencheListaDaPessoa(cmbReligiao, "TbgReligiao", "idReligiao", "nmReligiao", idReligiao);
}

void TfrmCadPessoaFisica::MontaTipoAposentadoria()
{
    preencheCombo(cbbTipoAposentadoria,
                  "SELECT idTipoAposentadoria AS id, nmTipoAposentadoria AS texto FROM tbgTipoAposentadoria "
                  "WITH (NOLOCK) ORDER BY nmTipoAposentadoria",
                  "-- SELECIONE UM TIPO --", idTipoAposentadoria);
}

void TfrmCadPessoaFisica::MontaEstadoNascimento(int idEstado)
{
    preencheCombo(
        cmbEstadoNascimento,
        "SELECT idEstado AS id, RTRIM(sgEstado) AS texto FROM tbgEstado WITH (NOLOCK) ORDER BY sgEstado",
        "---", idEstado);
}

void TfrmCadPessoaFisica::MontaCidadeNascimento(int idCidade)
{
    const int idEstado = cmbEstadoNascimento->currentIndex() > 0 ? TGeral::CbbChave(cmbEstadoNascimento) : 0;
    preencheCombo(cmbCidadeNascimento,
                  "SELECT idCidade AS id, nmCidade AS texto FROM tbgCidade WITH (NOLOCK) WHERE idEstado = "
                  ":idEstado ORDER BY nmCidade",
                  "-- NÃO DEFINIDA -", idCidadeNascimento < 1 ? 0 : idCidade, {{"idEstado", idEstado}});
}

void TfrmCadPessoaFisica::RetornaCidadeNascimento()
{
    const int idEstado =
        int(Local
                ->Volte("SELECT C.idEstado FROM tbgCidade C WITH (NOLOCK) INNER JOIN tbgEstado E "
                        "WITH (NOLOCK) ON E.idEstado = C.idEstado WHERE C.idCidade = :idCidade",
                        "idEstado", 0, {{"idCidade", idCidadeNascimento}})
                .toInt());
    MontaEstadoNascimento(idEstado);
    MontaCidadeNascimento(idCidadeNascimento);
}

void TfrmCadPessoaFisica::cmbEstadoNascimentoClick()
{
    MontaCidadeNascimento(0);
}

void TfrmCadPessoaFisica::cmbProfissaoChange()
{
    const bool aposentado = cmbProfissao->currentText().toLower().contains("aposent");
    cbbTipoAposentadoria->setEnabled(aposentado);
    if (!aposentado)
        cbbTipoAposentadoria->setCurrentIndex(cbbTipoAposentadoria->count() > 0 ? 0 : -1);
}

QString TfrmCadPessoaFisica::cpf() const
{
    return semBrancos(EdtCdCPF->text());
}

// The root form filters every event of the application, those of the CPF edit among them.
bool TfrmCadPessoaFisica::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == EdtCdCPF && evento->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // Leaving the field, not the window losing focus to a message box or a popup.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            EdtCdCPFExit();
    }
    return TfrmCad_SP::eventFilter(objeto, evento);
}

void TfrmCadPessoaFisica::EdtCdCPFExit()
{
    const QString digitos = cpf();
    if (digitos.isEmpty())
        return;
    if (!TGeral::ValidaCPF(digitos)) {
        Local->MSG_OK(kCpfInvalido, false);
        EdtCdCPF->setText({});
        return;
    }
    const int existentes =
        int(Local
                ->Volte("SELECT COUNT(*) AS qtd FROM tbgPessoaFisica WITH (NOLOCK) WHERE cdCPF = :cdCPF",
                        "qtd", 0, {{"cdCPF", digitos}})
                .toInt());
    if (existentes > 0)
        Local->MSG_OK(kCpfExistente, false);
}

void TfrmCadPessoaFisica::tbsDadosShow()
{
    TfrmCad_SP::tbsDadosShow();
    // The last wishes belong to a saved person: never to the one being included.
    btnUltimoDesejo->setEnabled(GetOp() != TOperacao::i && ChaveID > 0 && !QRY.isEmpty());
}

void TfrmCadPessoaFisica::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    idGenero = 1;
    idEstadoCivil = idProfissao = idTipoAposentadoria = idCidadeNascimento = idReligiao = 0;
    MontaGenero();
    MontaEstadoNascimento(0);
    MontaCidadeNascimento(0);
    MontaEstadoCivil();
    MontaProfissao();
    MontaTipoAposentadoria();
    MontaReligiao();
}

bool TfrmCadPessoaFisica::dadosValidos()
{
    auto recusa = [](const QString &mensagem, QWidget *controle) {
        Local->MSG_OK(mensagem, false);
        controle->setFocus();
        return false;
    };
    const bool cpfValido = TGeral::ValidaCPF(cpf());
    if (EdtNmPessoa->text().isEmpty())
        return recusa("O Nome é Obrigatório!", EdtNmPessoa);
    if (cmbGenero->currentIndex() < 0)
        return recusa("O Gênero é Obrigatório!", cmbGenero);
    if (!cpf().isEmpty() && !cpfValido)
        return recusa(kCpfInvalido, EdtCdCPF);
    if (IncluiTitular) {
        if (EdtCdRG->text().trimmed().isEmpty())
            return recusa("O RG é Obrigatório!", EdtCdRG);
        if (!cpfValido)
            return recusa("O CPF é Obrigatório E/OU foi Informado Errado!", EdtCdCPF);
        if (EdtCdTelefones->text().trimmed().isEmpty() && semBrancos(medtFoneSMS->text()).isEmpty())
            return recusa("Informar pelo menos um telefone pra Contato!", EdtCdTelefones);
    }
    if (!TGeral::ValidaData(EdtDtNascimento->text(), false))
        return recusa("A data de Nascimento digitada acima é inválida!", EdtDtNascimento);
    const db::Value nascimento = dataOuNulo(EdtDtNascimento);
    if (!nascimento.isNull() && nascimento.toDateTime() > Local->dtServidor)
        return recusa("A data de Nascimento Não pode ser uma Data Futura!", EdtDtNascimento);
    if (!TGeral::ValidaData(EdtDtFalecimento->text(), false))
        return recusa("A data de Falecimento digitada acima é inválida!", EdtDtFalecimento);
    const qsizetype digitosSMS = semBrancos(medtFoneSMS->text()).size();
    if (digitosSMS > 0 && digitosSMS <= 10)
        return recusa("Celular Contato SMS Preenchido Incompleto!", medtFoneSMS);
    if (!EdtDsEmail->text().trimmed().isEmpty() && !TGeral::ValidaEmail(EdtDsEmail->text()))
        return recusa("O E-mail digitado não é válido!", EdtDsEmail);
    return true;
}

void TfrmCadPessoaFisica::tbtGravaClick()
{
    if (dadosValidos())
        TfrmCad_SP::tbtGravaClick();
}

void TfrmCadPessoaFisica::btnUltimoDesejoClick()
{
    TfrmUltimoDesejo desejos;
    desejos.idPessoa = ChaveID;
    desejos.lblNmPessoa->setText(EdtNmPessoa->text());
    if (Local->AreaMDI)
        desejos.move(Local->AreaMDI->window()->geometry().center() - desejos.rect().center());
    desejos.setModal(true);
    Local->Interface().executaModal(desejos);
}
