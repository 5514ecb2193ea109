#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "db/Error.h"
#include "login/ufrmCadProtocolo.h"
#include "login/ufrmProtocolosConcluidosOuRejeitados.h"
#include "tests/support/DemoDataModule.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/Formularios.h"
#include "tests/support/S3StandIn.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <optional>

using namespace testsupport;

namespace {

const QString kChaveId = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString kSegredo = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
const QDateTime kRelogio(QDate(2025, 3, 5), QTime(14, 30, 12));

QStringList textos(const QTreeWidget *lista, int coluna = 0)
{
    QStringList linhas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        linhas << lista->topLevelItem(i)->text(coluna);
    return linhas;
}

// The administrator's protocols on the demo data, the object store on its stand-in with the keys in the
// environment, the workstation's clock fixed.
class Protocolos : public DemoDataModule
{
protected:
    Protocolos()
    {
        qputenv("SOLVENA_SECRETS", pasta.filePath("sem-segredos.ini").toUtf8());
        qputenv("SOLVENA_OBJETOS_ACCESS_KEY_ID", kChaveId.toUtf8());
        qputenv("SOLVENA_OBJETOS_SECRET_KEY", kSegredo.toUtf8());
        local->Implantacao.regiaoObjetos.clear();
        local->Implantacao.enderecoObjetos = loja.endpoint();
        loja.addBucket(kBucketProtocolos);
        admin = userId(connection(), "admin");
        rafael = userId(connection(), "rafael.barbosa");
        local->idUsuario = admin;
        local->nmLogin = "admin";
        local->Nome = "MARIANA COSTA DE OLIVEIRA";
        local->idFilialUsuario = branchId(connection(), "FILIAL CENTRO");
    }
    ~Protocolos() override
    {
        qunsetenv("SOLVENA_OBJETOS_ACCESS_KEY_ID");
        qunsetenv("SOLVENA_OBJETOS_SECRET_KEY");
        qunsetenv("SOLVENA_SECRETS");
    }

    db::Value valor(const QString &sql, const db::Params &parametros = {})
    {
        const db::Dataset linhas = connection().query(sql, parametros);
        return linhas.isEmpty() ? db::Value() : linhas.value(0, 0);
    }

    // A protocol of the user with that number, date, title and statuses; gives its key.
    int protocolo(int idSolicitante, int numero, const QDateTime &quando, const QString &titulo,
                  int statusSolicitacao = 1, int statusProducao = 1, bool rejeicaoLida = false)
    {
        connection().execute(
            "INSERT INTO proProtocolo (nnProtocolo, dtProtocolo, dsTitulo, idSolicitante, idFilial, "
            "idStatusSolicitacao, idStatusProducao, idAssunto, flRejeicaoLida) "
            "SELECT :nn, :dt, :titulo, :usuario, :filial, :ss, :sp, MIN(idAssunto), :lida FROM "
            "proAssuntoDestino",
            {{"nn", numero},
             {"dt", quando},
             {"titulo", titulo},
             {"usuario", idSolicitante},
             {"filial", local->idFilialUsuario},
             {"ss", statusSolicitacao},
             {"sp", statusProducao},
             {"lida", rejeicaoLida}});
        return int(
            valor("SELECT idProtocolo FROM proProtocolo WHERE nnProtocolo = :nn", {{"nn", numero}}).toInt());
    }

    void mostra(QWidget &f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    void busca(TfrmCadProtocolo &f, int campo, const QString &texto)
    {
        f.cmbLocalizaPor->setCurrentIndex(campo);
        emit f.cmbLocalizaPor->activated(campo);
        f.EdtTextoLocaliza->setFocus();
        f.EdtTextoLocaliza->selectAll();
        QTest::keyClick(f.EdtTextoLocaliza, Qt::Key_Delete);
        f.EdtTextoLocaliza->setText(texto);
        clica(f, "BtnLocaliza");
    }

    void escolhe(QComboBox *combo, const QString &texto)
    {
        const int indice = combo->findText(texto);
        ASSERT_GE(indice, 0) << texto.toStdString();
        combo->setCurrentIndex(indice);
        emit combo->activated(indice);
    }

    // Opens the protocol of that number on its data page and goes to the attachments.
    void abreAnexos(TfrmCadProtocolo &f, int numero)
    {
        busca(f, 0, QString::number(numero));
        ASSERT_EQ(f.QRY.recordCount(), 1);
        f.dbg->selecionaLinha(0);
        f.PGC->setCurrentWidget(f.tbsDados);
        f.pgcDados->setCurrentWidget(f.tbsAnexos);
    }

    QString arquivo(const QString &nome, const QByteArray &dados)
    {
        QFile saida(pasta.filePath(nome));
        EXPECT_TRUE(saida.open(QIODevice::WriteOnly));
        saida.write(dados);
        return saida.fileName();
    }

    void marcaTodos(TfrmCadProtocolo &f)
    {
        f.chbMarcarTodosAnexos->click();
        if (!f.chbMarcarTodosAnexos->isChecked())
            f.chbMarcarTodosAnexos->click();
    }

    QTemporaryDir pasta;
    S3StandIn loja{QStringLiteral("us-east-2"), kChaveId, kSegredo};
    int admin = 0, rafael = 0;
};

// --- the register

TEST_F(Protocolos, ListaSoOsDoUsuarioTrintaAteUmaBuscaQueLevantaOLimite)
{
    for (int i = 0; i < 32; ++i)
        protocolo(admin, 100 + i, QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(60 * i),
                  QString("LOTE %1").arg(i));
    protocolo(rafael, 200, QDateTime(QDate(2025, 3, 10), QTime(9, 0)), "LOTE DO RAFAEL");
    TfrmCadProtocolo f;
    mostra(f);

    EXPECT_EQ(f.QRY.recordCount(), 30);
    EXPECT_FALSE(colunaDaLista(f, "dsTitulo").contains("LOTE DO RAFAEL"));
    EXPECT_EQ(colunaDaLista(f, "dsTitulo").first().toStdString(), "COMPUTADOR DO ATENDIMENTO NÃO LIGA")
        << "newest first";

    busca(f, 1, "lote");
    EXPECT_EQ(f.QRY.recordCount(), 32);
    EXPECT_FALSE(colunaDaLista(f, "dsTitulo").contains("LOTE DO RAFAEL"));
    busca(f, 2, "rejeit");
    EXPECT_EQ(colunaDaLista(f, "dsTitulo"), QStringList({"ACESSO AO RELATÓRIO DE CAIXA"}));
}

TEST_F(Protocolos, BuscaPorDataEPorNumero)
{
    protocolo(admin, 300, QDateTime(QDate(2025, 3, 5), QTime(0, 0)), "MEIA-NOITE DO DIA");
    protocolo(admin, 301, QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59)), "FIM DO DIA");
    protocolo(admin, 302, QDateTime(QDate(2025, 3, 6), QTime(0, 0)), "DIA SEGUINTE");
    protocolo(admin, 303, QDateTime(QDate(2025, 3, 4), QTime(23, 59, 59)), "DIA ANTERIOR");
    TfrmCadProtocolo f;
    mostra(f);

    busca(f, 3, "05/03/2025");
    EXPECT_EQ(f.EdtTextoLocaliza->EditMask(), "!99/99/9999;1;_");
    EXPECT_EQ(colunaDaLista(f, "dsTitulo"), QStringList({"FIM DO DIA", "MEIA-NOITE DO DIA"}));

    const struct
    {
        QString digitado;
        QStringList titulos;
    } numeros[] = {
        {"2", {"IMPRESSORA SEM IMPRIMIR CARNÊS"}},
        {"abc", {}},
        {"2 or 1=1", {}},
        {"-2", {}},
        {"99999999999", {}},
    };
    for (const auto &caso : numeros) {
        busca(f, 0, caso.digitado);
        EXPECT_EQ(f.EdtTextoLocaliza->EditMask(), "");
        EXPECT_EQ(colunaDaLista(f, "dsTitulo"), caso.titulos) << caso.digitado.toStdString();
    }
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join(" | ").toStdString();
}

TEST_F(Protocolos, IncluirPreencheOUsuarioEGravarNumeraOProtocolo)
{
    TfrmCadProtocolo f;
    mostra(f);
    clica(f, "tbtInclui");
    EXPECT_EQ(f.edtDtProtocolo->text(), "14/03/2025");
    EXPECT_EQ(f.edtHhProtocolo->text(), "10:30");
    EXPECT_EQ(f.edtNmFilial->text(), "FILIAL CENTRO");
    EXPECT_EQ(f.edtNmSolicitante->text(), "MARIANA COSTA DE OLIVEIRA");
    EXPECT_EQ(f.edtNmStatusSolicitacao->text(), "ABERTA");
    EXPECT_EQ(f.edtDsEmail->text(), "mariana.oliveira@solvena.com.br");
    EXPECT_EQ(f.edtDsTelefone->text(), "62991457730");
    QStringList destinos;
    for (int i = 0; i < f.cmbDestino->count(); ++i)
        destinos << f.cmbDestino->itemText(i);
    EXPECT_EQ(destinos,
              QStringList({"-- Selecione um destino --", "COMPRAS", "MANUTENÇÃO", "NUSO - INFORMÁTICA"}));

    escolhe(f.cmbDestino, "MANUTENÇÃO");
    escolhe(f.cmbAssunto, "CAMA HOSPITALAR PARA REPARO");
    digita(f.edtDsTitulo, "CAMA COM MANIVELA SOLTA");
    f.redDsSolicitacao->setPlainText("A manivela da cama SOL-0100 soltou.");
    clica(f, "tbtGrava");

    ASSERT_TRUE(interface->mensagens.empty()) << interface->textos().join(" | ").toStdString();
    const db::Dataset gravado = connection().query("SELECT P.*, A.dsAssunto FROM proProtocolo P INNER JOIN "
                                                   "proAssuntoDestino A ON A.idAssunto = P.idAssunto "
                                                   "WHERE P.dsTitulo = 'CAMA COM MANIVELA SOLTA'");
    ASSERT_EQ(gravado.rowCount(), 1);
    EXPECT_EQ(gravado.value(0, "nnProtocolo").toInt(), 6) << "the next after the demo's five";
    EXPECT_EQ(gravado.value(0, "dsAssunto").toString(), "CAMA HOSPITALAR PARA REPARO");
    EXPECT_EQ(gravado.value(0, "idStatusSolicitacao").toInt(), 1);
    EXPECT_EQ(gravado.value(0, "idStatusProducao").toInt(), 1);
    EXPECT_EQ(gravado.value(0, "idSolicitante").toInt(), admin);
    EXPECT_EQ(gravado.value(0, "idFilial").toInt(), local->idFilialUsuario);
    EXPECT_EQ(gravado.value(0, "dtProtocolo").toDateTime(), fixedNow());
    EXPECT_EQ(gravado.value(0, "dsSolicitacao").toString(), "A manivela da cama SOL-0100 soltou.");
    EXPECT_FALSE(gravado.value(0, "flRejeicaoLida").toBool());
    EXPECT_TRUE(gravado.value(0, "dtPrevisao").isNull());
    EXPECT_EQ(f.ChaveID, gravado.value(0, "idProtocolo").toInt());
    EXPECT_EQ(f.edtNnProtocolo->Valor(), 6);
    EXPECT_EQ(f.QRY.recordCount(), 1);
    EXPECT_FALSE(f.SPI.params().contains("@idDestino"));
}

TEST_F(Protocolos, VerificacoesDaGravacaoEmOrdem)
{
    const struct
    {
        QString destino, assunto, telefone, titulo, texto;
        QString mensagem;
        const char *foco;
    } casos[] = {
        {"", "", "62", "T", "X", "Escolha o Destino!", "cmbDestino"},
        {"COMPRAS", "", "62", "T", "X", "Escolha o Assunto!", "cmbAssunto"},
        {"COMPRAS", "MATERIAL DE ESCRITÓRIO", "", "", "", "Informe o Telefone!", "edtDsTelefone"},
        {"COMPRAS", "MATERIAL DE ESCRITÓRIO", "62", "", "", "Informe o Título!", "edtDsTitulo"},
        {"COMPRAS", "MATERIAL DE ESCRITÓRIO", "62", "T", "", "Informe a Descrição do Protocolo!",
         "redDsSolicitacao"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        interface->mensagens.clear();
        TfrmCadProtocolo f;
        mostra(f);
        clica(f, "tbtInclui");
        if (!caso.destino.isEmpty())
            escolhe(f.cmbDestino, caso.destino);
        if (!caso.assunto.isEmpty())
            escolhe(f.cmbAssunto, caso.assunto);
        digita(f.edtDsTelefone, caso.telefone);
        digita(f.edtDsTitulo, caso.titulo);
        f.redDsSolicitacao->setPlainText(caso.texto);
        clica(f, "tbtGrava");
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_EQ(interface->mensagens[0].texto, caso.mensagem);
        EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), caso.foco);
        EXPECT_EQ(f.GetOp(), TOperacao::i);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM proProtocolo").toInt(), 5) << "no procedure ran";
    }
}

TEST_F(Protocolos, GravacaoRecusadaOuComErro)
{
    TfrmCadProtocolo f;
    mostra(f);
    connection().execute("INSERT INTO proAssuntoDestino (dsAssunto, idDestino) VALUES ('CANETAS', 4)");
    clica(f, "tbtInclui");
    escolhe(f.cmbDestino, "COMPRAS");
    escolhe(f.cmbAssunto, "CANETAS");
    digita(f.edtDsTitulo, "CANETAS");
    f.redDsSolicitacao->setPlainText("Duas caixas.");
    connection().execute("DELETE FROM proAssuntoDestino WHERE dsAssunto = 'CANETAS'");
    clica(f, "tbtGrava");
    EXPECT_EQ(interface->textos(), QStringList({"Tentativa de Inserir falhou!"}));
    EXPECT_EQ(f.GetOp(), TOperacao::i);

    interface->mensagens.clear();
    local->idFilialUsuario = 999;
    escolhe(f.cmbDestino, "NUSO - INFORMÁTICA");
    escolhe(f.cmbAssunto, "IMPRESSORA");
    clica(f, "tbtGrava");
    ASSERT_EQ(interface->mensagens.size(), 1u);
    EXPECT_TRUE(interface->mensagens[0].texto.startsWith("Aconteceu um erro ao tentar gravar: \r\r"))
        << interface->mensagens[0].texto.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM proProtocolo").toInt(), 5);
}

TEST_F(Protocolos, AlterarEExcluirSaoRecusados)
{
    TfrmCadProtocolo f;
    mostra(f);
    clica(f, "tbtAltera");
    clica(f, "tbtExclui");
    EXPECT_EQ(interface->textos(), QStringList({"Não é permitido alterar nesta tela, apenas incluir.",
                                                "Não é permitido excluir nesta tela, apenas incluir."}));
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Informacao);
    EXPECT_EQ(f.GetOp(), TOperacao::b);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM proProtocolo").toInt(), 5);
}

TEST_F(Protocolos, HistoricoEEquipamentosDoProtocolo)
{
    TfrmCadProtocolo f;
    mostra(f);
    busca(f, 0, "1");
    f.dbg->selecionaLinha(0);
    f.PGC->setCurrentWidget(f.tbsDados);
    EXPECT_EQ(f.cmbDestino->currentText(), "NUSO - INFORMÁTICA");
    EXPECT_EQ(f.cmbAssunto->currentText(), "COMPUTADOR COM DEFEITO");
    EXPECT_EQ(f.redDsSolicitacao->toPlainText(),
              "O computador do balcão de atendimento não liga desde ontem.");
    saveSnapshot(f, "protocolo-dados");
    f.pgcDados->setCurrentWidget(f.tbsHistorico);
    EXPECT_EQ(textos(f.lsvHistorico), QStringList({"03/03/2025 09:10", "03/03/2025 11:45"}));
    EXPECT_EQ(textos(f.lsvHistorico, 2).first(), "MARIANA COSTA DE OLIVEIRA");
    EXPECT_EQ(textos(f.lsvHistorico, 3).first(), "NUSO-0412");
    f.pgcDados->setCurrentWidget(f.tbsEquipamentos);
    EXPECT_EQ(textos(f.lsvEquipamento), QStringList({"NUSO-0412"}));
    EXPECT_EQ(textos(f.lsvEquipamento, 1), QStringList({"DELL"}));
    f.pgcDados->setCurrentWidget(f.tbsAnexos);
    saveSnapshot(f, "protocolo-anexos");
}

// --- attachments

TEST(NomeDoAnexo, CarimboDaEstacaoEONomeLimpo)
{
    const struct
    {
        QDateTime momento;
        QString caminho, nome;
    } casos[] = {
        {kRelogio, "/tmp/relatório de visita.pdf", "250305143012-relatorio_de_visita.pdf"},
        {kRelogio, "/home/u/Ação & Cia/nota fiscal nº 3.xml", "250305143012-nota_fiscal_no_3.xml"},
        {kRelogio, "planilha.xlsx", "250305143012-planilha.xlsx"},
        {QDateTime(QDate(2009, 12, 31), QTime(23, 5, 9)), "a.txt", "091231230509-a.txt"},
        {QDateTime(QDate(2025, 1, 2), QTime(0, 0, 0)), "C:/Pasta/b(1).txt", "250102000000-b_1_.txt"},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(NomeArmazenadoDoAnexo(caso.momento, caso.caminho).toStdString(), caso.nome.toStdString());
}

TEST_F(Protocolos, AnexarTresArquivosComOSegundoRecusado)
{
    TfrmCadProtocolo f;
    f.RelogioDaEstacao = [] { return kRelogio; };
    mostra(f);
    abreAnexos(f, 2);
    loja.refuse("PUT", "segundo");
    interface->proximosArquivos = {arquivo("primeiro.pdf", "um"), arquivo("segundo.pdf", "dois"),
                                   arquivo("terceiro.pdf", "três")};
    clica(f, "btnAnexar");

    EXPECT_EQ(interface->textos(),
              QStringList({"Falha ao anexar arquivos! Verifique o tamanho dos mesmos. Máximo de 5Mb!"}));
    EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
    const QString chave = "protocolo/250305143012-primeiro.pdf";
    EXPECT_EQ(loja.object(kBucketProtocolos, chave), "um");
    EXPECT_FALSE(loja.hasObject(kBucketProtocolos, "protocolo/250305143012-terceiro.pdf"));
    EXPECT_FALSE(loja.requests().join('\n').contains("terceiro")) << "the third is not sent";
    EXPECT_EQ(textos(f.lsvAnexos), QStringList({"primeiro.pdf"}));
    EXPECT_EQ(textos(f.lsvAnexos, 1), QStringList({"2 bytes"}));
    EXPECT_EQ(valor("SELECT nmArquivo FROM ProArquivoProtocolo A INNER JOIN proProtocolo P "
                    "ON P.idProtocolo = A.idProtocolo WHERE P.nnProtocolo = 2")
                  .toString(),
              "250305143012-primeiro.pdf");
    EXPECT_EQ(f.btnAnexar->text(), "Anexar");
    for (QPushButton *botao : {f.btnAnexar, f.btnDownload, f.btnExcluirAnexo})
        EXPECT_TRUE(botao->isEnabled()) << botao->objectName().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Protocolos, OMesmoNomeNoMesmoSegundoGuardaDoisObjetos)
{
    TfrmCadProtocolo f;
    f.RelogioDaEstacao = [] { return kRelogio; };
    mostra(f);
    abreAnexos(f, 2);
    QTemporaryDir outra;
    QFile copia(outra.filePath("nota.pdf"));
    ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
    copia.write("segunda");
    copia.close();
    interface->proximosArquivos = {arquivo("nota.pdf", "primeira"), copia.fileName()};
    clica(f, "btnAnexar");

    ASSERT_TRUE(interface->mensagens.empty()) << interface->textos().join(" | ").toStdString();
    EXPECT_EQ(loja.object(kBucketProtocolos, "protocolo/250305143012-nota.pdf"), "primeira");
    EXPECT_EQ(loja.object(kBucketProtocolos, "protocolo/250305143013-nota.pdf"), "segunda");
    EXPECT_EQ(textos(f.lsvAnexos), QStringList({"nota.pdf", "nota.pdf"}));
}

TEST_F(Protocolos, DownloadEExclusaoPedemArquivosMarcados)
{
    TfrmCadProtocolo f;
    mostra(f);
    const struct
    {
        int protocolo;
        const char *botao;
        QString mensagem;
    } casos[] = {
        {2, "btnDownload", "Não há arquivos na lista."},
        {2, "btnExcluirAnexo", "Não há arquivos na lista."},
        {1, "btnDownload", "Selecione os arquivos para fazer o download."},
        {1, "btnExcluirAnexo", "Selecione os arquivos para exclusão."},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.botao);
        interface->mensagens.clear();
        abreAnexos(f, caso.protocolo);
        clica(f, caso.botao);
        ASSERT_EQ(interface->textos(), QStringList({caso.mensagem}));
        EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Informacao);
        f.PGC->setCurrentWidget(f.tbsLista);
    }
    EXPECT_TRUE(loja.requests().isEmpty());
}

TEST_F(Protocolos, ExcluirRecusadoMantemALinha)
{
    const int id = int(valor("SELECT idProtocolo FROM proProtocolo WHERE nnProtocolo = 1").toInt());
    connection().execute("INSERT INTO ProArquivoProtocolo (idProtocolo, nmArquivo, dsTamanho) "
                         "VALUES (:id, '250303090000-orcamento.pdf', '10 KB')",
                         {{"id", id}});
    loja.addObject(kBucketProtocolos, "protocolo/250303084512-foto do computador.jpg", "foto");
    loja.addObject(kBucketProtocolos, "protocolo/250303090000-orcamento.pdf", "orçamento");
    loja.refuse("DELETE", "orcamento");
    TfrmCadProtocolo f;
    mostra(f);
    abreAnexos(f, 1);
    ASSERT_EQ(textos(f.lsvAnexos), QStringList({"foto do computador.jpg", "orcamento.pdf"}));
    marcaTodos(f);
    interface->respostas = {ModalResult::Yes};
    clica(f, "btnExcluirAnexo");

    EXPECT_EQ(interface->textos(), QStringList({"Deseja realmente excluir os anexos selecionados?"}));
    EXPECT_FALSE(loja.hasObject(kBucketProtocolos, "protocolo/250303084512-foto do computador.jpg"));
    EXPECT_TRUE(loja.hasObject(kBucketProtocolos, "protocolo/250303090000-orcamento.pdf"));
    EXPECT_EQ(textos(f.lsvAnexos), QStringList({"orcamento.pdf"}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ProArquivoProtocolo WHERE idProtocolo = :id", {{"id", id}}).toInt(),
              1);
    EXPECT_EQ(f.btnExcluirAnexo->text(), "Excluir");
}

TEST_F(Protocolos, DownloadGuardaPeloNomeArmazenadoEInformaARecusa)
{
    const int id = int(valor("SELECT idProtocolo FROM proProtocolo WHERE nnProtocolo = 1").toInt());
    connection().execute("INSERT INTO ProArquivoProtocolo (idProtocolo, nmArquivo, dsTamanho) "
                         "VALUES (:id, '250303090000-../../fora.txt', '1 KB')",
                         {{"id", id}});
    loja.addObject(kBucketProtocolos, "protocolo/250303084512-foto do computador.jpg", "foto");
    loja.addObject(kBucketProtocolos, "protocolo/250303090000-../../fora.txt", "fora");
    loja.refuse("GET", "fora");
    QTemporaryDir destino;
    interface->proximaPasta = destino.path();
    TfrmCadProtocolo f;
    mostra(f);
    abreAnexos(f, 1);
    clica(f, "btnDownload");
    EXPECT_EQ(interface->textos(), QStringList({"Selecione os arquivos para fazer o download."}));

    interface->mensagens.clear();
    marcaTodos(f);
    clica(f, "btnDownload");
    QFile baixado(destino.filePath("250303084512-foto do computador.jpg"));
    ASSERT_TRUE(baixado.open(QIODevice::ReadOnly));
    EXPECT_EQ(baixado.readAll(), "foto");
    const QStringList mensagens = interface->textos();
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_TRUE(mensagens[0].startsWith("ERRO: ")) << mensagens[0].toStdString();
    EXPECT_TRUE(mensagens[0].contains("refused by the stand-in")) << mensagens[0].toStdString();
    EXPECT_EQ(mensagens[1], "Operação concluída!");
    EXPECT_FALSE(QFile::exists(QDir(destino.path()).absoluteFilePath("../fora.txt")));
    EXPECT_EQ(textos(f.lsvAnexos), QStringList({"foto do computador.jpg", "../../fora.txt"}))
        << "captions restored";
}

// --- the concluded or rejected protocols

class Concluidos : public Protocolos
{
protected:
    int status(int nnProtocolo, const char *coluna)
    {
        return int(valor(QString("SELECT %1 FROM proProtocolo WHERE nnProtocolo = :nn").arg(coluna),
                         {{"nn", nnProtocolo}})
                       .toInt());
    }
    void seleciona(TfrmProtocolosConcluidosOuRejeitados &f, const QString &numero)
    {
        const auto achados = f.lsvProtocolo->findItems(numero, Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1) << numero.toStdString();
        f.lsvProtocolo->setCurrentItem(achados.front());
    }
    QStringList historico(int nnProtocolo)
    {
        QStringList linhas;
        const db::Dataset h = connection().query("SELECT H.dsHistorico FROM proHistorico H INNER JOIN "
                                                 "proProtocolo P ON P.idProtocolo = H.idProtocolo "
                                                 "WHERE P.nnProtocolo = :nn ORDER BY H.idHistorico",
                                                 {{"nn", nnProtocolo}});
        for (int i = 0; i < h.rowCount(); ++i)
            linhas << h.value(i, 0).toString();
        return linhas;
    }
};

TEST_F(Concluidos, ListaEBotoesPorStatus)
{
    protocolo(admin, 42, QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "REJEITADO E CONCLUÍDO", 3, 6);
    protocolo(admin, 43, QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "REJEIÇÃO JÁ LIDA", 3, 1, true);
    protocolo(rafael, 44, QDateTime(QDate(2025, 3, 1), QTime(9, 0)), "DE OUTRO USUÁRIO", 1, 6);
    TfrmProtocolosConcluidosOuRejeitados f;
    EXPECT_EQ(f.MontaProtocolos(), 4);
    mostra(f);
    EXPECT_EQ(textos(f.lsvProtocolo), QStringList({"000042", "000002", "000003", "000004"}));
    EXPECT_EQ(textos(f.lsvProtocolo, 1).first(), "01/03/2025 09:00");

    const struct
    {
        QString numero;
        bool aprovar, lido;
    } casos[] = {
        {"000042", true, true}, {"000002", true, false}, {"000003", false, false}, {"000004", false, true}};
    for (const auto &caso : casos) {
        seleciona(f, caso.numero);
        EXPECT_EQ(f.btnAprovar->isEnabled(), caso.aprovar) << caso.numero.toStdString();
        EXPECT_EQ(f.btnReprovar->isEnabled(), caso.aprovar) << caso.numero.toStdString();
        EXPECT_EQ(f.btnMarcarComoLido->isEnabled(), caso.lido) << caso.numero.toStdString();
    }
    seleciona(f, "000002");
    EXPECT_EQ(textos(f.lsvHistorico, 1),
              QStringList({"Cabeça de impressão limpa.", "Impressora testada com carnês. Concluído."}));
    f.lsvProtocolo->clearSelection();
    EXPECT_EQ(f.lsvHistorico->topLevelItemCount(), 0);
    EXPECT_FALSE(f.btnAprovar->isEnabled() || f.btnReprovar->isEnabled() || f.btnMarcarComoLido->isEnabled());
}

TEST_F(Concluidos, AprovarMudaOStatusEEscreveUmaLinha)
{
    TfrmProtocolosConcluidosOuRejeitados f;
    f.MontaProtocolos();
    mostra(f);
    seleciona(f, "000002");
    interface->respostas = {ModalResult::Yes};
    clica(f, "btnAprovar");
    EXPECT_EQ(interface->textos(),
              QStringList({"Deseja aprovar o protocolo?", "O protocolo nº 000002 foi aprovado por você!"}));
    EXPECT_EQ(status(2, "idStatusProducao"), 5);
    EXPECT_EQ(status(2, "idStatusSolicitacao"), 4);
    EXPECT_EQ(historico(2).last(), "Protocolo aprovado.");
    EXPECT_EQ(historico(2).count("Protocolo aprovado."), 1);
    EXPECT_EQ(textos(f.lsvProtocolo), QStringList({"000003", "000004"}));
}

TEST_F(Concluidos, UmaRespostaQueFalhaNaoMudaNada)
{
    TfrmProtocolosConcluidosOuRejeitados f;
    f.MontaProtocolos();
    mostra(f);
    seleciona(f, "000002");

    // The history line fails after the status change.
    connection().execute("DROP PROCEDURE dbo.SPIproHistorico2");
    connection().execute(
        "CREATE PROCEDURE dbo.SPIproHistorico2 @idHistorico INT = NULL OUTPUT, "
        "@dtHistorico DATETIME = NULL, @dsHistorico VARCHAR(MAX) = NULL, @idUsuario INT = NULL, "
        "@idProtocolo INT = NULL, @idEquipamento INT = NULL, @Retorno INT = NULL OUTPUT AS "
        "BEGIN RAISERROR('histórico indisponível', 16, 1); END");
    interface->respostas = {ModalResult::Yes};
    clica(f, "btnAprovar");
    ASSERT_EQ(interface->mensagens.size(), 2u);
    EXPECT_TRUE(interface->mensagens[1].texto.startsWith("ERRO: "))
        << interface->mensagens[1].texto.toStdString();
    EXPECT_TRUE(interface->mensagens[1].texto.contains("histórico indisponível"));
    EXPECT_EQ(interface->mensagens[1].icone, IconeMensagem::Erro);
    EXPECT_EQ(status(2, "idStatusProducao"), 6);
    EXPECT_EQ(status(2, "idStatusSolicitacao"), 1);

    // A stale list: the protocol was answered meanwhile.
    interface->mensagens.clear();
    connection().execute(
        "UPDATE proProtocolo SET idStatusProducao = 5, idStatusSolicitacao = 4 WHERE nnProtocolo = 2");
    interface->respostas = {ModalResult::Yes, ModalResult::Yes};
    interface->aoExecutarModal = [](QDialog &d) {
        d.findChild<QLineEdit *>("edtValor")->setText("não resolveu");
        return int(ModalResult::Ok);
    };
    clica(f, "btnReprovar");
    ASSERT_EQ(interface->mensagens.size(), 2u);
    EXPECT_TRUE(interface->mensagens[1].texto.startsWith("ERRO: "))
        << interface->mensagens[1].texto.toStdString();
    EXPECT_EQ(status(2, "idStatusProducao"), 5);
    EXPECT_EQ(historico(2).size(), 2) << "no line written";
}

TEST_F(Concluidos, ReprovarPedeOMotivo)
{
    TfrmProtocolosConcluidosOuRejeitados f;
    f.MontaProtocolos();
    mostra(f);
    seleciona(f, "000002");
    QString titulo;
    std::optional<QString> digitado;
    interface->aoExecutarModal = [&](QDialog &d) {
        titulo = d.windowTitle();
        if (!digitado)
            return int(ModalResult::Cancel);
        d.findChild<QLineEdit *>("edtValor")->setText(*digitado);
        return int(ModalResult::Ok);
    };
    interface->respostas = {ModalResult::Yes};
    clica(f, "btnReprovar");
    EXPECT_EQ(titulo, "Reprovar protocolo");
    EXPECT_EQ(interface->textos(), QStringList({"Deseja reprovar o protocolo?"}));
    EXPECT_EQ(status(2, "idStatusProducao"), 6);
    EXPECT_EQ(historico(2).size(), 2);

    protocolo(admin, 50, QDateTime(QDate(2025, 3, 2), QTime(9, 0)), "OUTRO CONCLUÍDO", 1, 6);
    f.MontaProtocolos();
    const struct
    {
        QString numero, motivo;
    } casos[] = {{"000050", ""}, {"000002", "A impressora ainda falha."}};
    for (const auto &caso : casos) {
        const QString numero = caso.numero;
        const QString motivo = caso.motivo;
        interface->mensagens.clear();
        digitado = motivo;
        seleciona(f, numero);
        interface->respostas = {ModalResult::Yes};
        clica(f, "btnReprovar");
        EXPECT_EQ(interface->textos().last(), "O protocolo nº " + numero + " foi reprovado por você!");
        const int nn = numero.toInt();
        EXPECT_EQ(status(nn, "idStatusProducao"), 1);
        EXPECT_EQ(status(nn, "idStatusSolicitacao"), 1);
        EXPECT_EQ(historico(nn).last(), "Protocolo reprovado. MOTIVO: " + motivo);
    }
}

TEST_F(Concluidos, MarcarComoLidoTiraDaLista)
{
    TfrmProtocolosConcluidosOuRejeitados f;
    f.MontaProtocolos();
    mostra(f);
    seleciona(f, "000004");
    interface->respostas = {ModalResult::Yes};
    clica(f, "btnMarcarComoLido");
    EXPECT_EQ(interface->textos(), QStringList({"Deseja marcar este protocolo rejeitado como Lido?"}));
    EXPECT_TRUE(valor("SELECT flRejeicaoLida FROM proProtocolo WHERE nnProtocolo = 4").toBool());
    EXPECT_EQ(textos(f.lsvProtocolo), QStringList({"000002", "000003"}));
}

TEST_F(Concluidos, CliqueDuploAbreOCadastroSoParaConsulta)
{
    protocolo(admin, 60, QDateTime(QDate(2025, 3, 2), QTime(9, 0)), "OUTRO CONCLUÍDO", 1, 6);
    TfrmProtocolosConcluidosOuRejeitados f;
    f.MontaProtocolos();
    mostra(f);
    seleciona(f, "000002");
    bool abriu = false;
    interface->aoExecutarModal = [&](QDialog &d) {
        auto *cadastro = qobject_cast<TfrmCadProtocolo *>(&d);
        EXPECT_NE(cadastro, nullptr);
        if (!cadastro)
            return int(ModalResult::Cancel);
        abriu = true;
        d.show();
        EXPECT_TRUE(cadastro->Consulta);
        EXPECT_FALSE(cadastro->ToolBar1->isVisible());
        EXPECT_EQ(colunaDaLista(*cadastro, "dsTitulo"), QStringList({"IMPRESSORA SEM IMPRIMIR CARNÊS"}));
        cadastro->dbg->selecionaLinha(0);
        cadastro->PGC->setCurrentWidget(cadastro->tbsDados);
        cadastro->pgcDados->setCurrentWidget(cadastro->tbsAnexos);
        EXPECT_TRUE(cadastro->btnDownload->isVisible());
        EXPECT_FALSE(cadastro->btnAnexar->isVisible());
        EXPECT_FALSE(cadastro->btnExcluirAnexo->isVisible());
        return int(ModalResult::Cancel);
    };
    emit f.lsvProtocolo->itemDoubleClicked(f.lsvProtocolo->currentItem(), 0);
    EXPECT_TRUE(abriu);
}

} // namespace
