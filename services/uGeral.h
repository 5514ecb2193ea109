#pragma once

#include "data/Configuracoes.h"
#include "db/Dataset.h"
#include "db/Params.h"
#include "platform/net/Transfer.h"
#include "services/InterfaceUsuario.h"
#include "services/uClasses.h"
#include "services/uConexao.h"
#include "services/uIniFile.h"

#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QComboBox;
class QStandardItem;
class QLineEdit;
class TDBGrid;
namespace db {
class Connection;
class Cursor;
class Query;
} // namespace db
namespace report {
class Report;
}
namespace xlsx {
class Sheet;
}
namespace report {
class Report;
}
class QIODevice;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QTreeWidget;
class QWidget;

// Values that the product subclass fixes before the shared creation steps run.
struct TConfiguracaoProduto
{
    QString Sistema;
    QString nmSistema;
    QString dsSistema;
    int CorSistema = 0;     // platform colour value, blue-green-red order
    int CorFontesLogin = 0; // black
    QString NomeDaPastaTemporaria;
    QString Copyright;
    QString nnVersao1, nnVersao2, nnVersao3, nnVersao4; // defaults when the build has no version
};

// Grid column formats of AdicionaColuna.
enum TFormatoColunaDbGrid {
    TSemFormato = 0,
    TFloatColumn = 1,
    TDateColumn = 2,
    TDateTimeColumn = 3,
    TTimeColumn = 4,
    TBooleanColumn = 5
};

// JSON export of a record: keys from the field names or their display labels, and how dates are written.
enum TRotuloJson { rjFieldName, rjDisplayLabel };
enum TFormatoDataJson { djPadraoBrasileiro, djSQLServer, djJavaScript_ISO8601 };

// The role under which combos, check-lists and list views keep each item's record key.
inline constexpr int kPapelChave = Qt::UserRole;
// The role of a list view's header item under which each column keeps its tag.
inline constexpr int kPapelTagColuna = Qt::UserRole + 1;

// The shared services object: the logged-in user's data, product settings, permission lists, the pick
// result, message boxes, the form factory and the value, validation and list helpers.
class TGeral
{
public:
    TGeral(const TConfiguracaoProduto &produto, std::shared_ptr<InterfaceUsuario> interfaceUsuario);
    virtual ~TGeral();
    TGeral(const TGeral &) = delete;
    TGeral &operator=(const TGeral &) = delete;

    virtual void MetodosAposLogin() {}

    // --- the logged-in user
    QString nmLogin;
    QString dsSenha; // only the MD5 digest of the password typed at login is kept
    QString Nome;
    QString nmFilial;
    QString CPF;
    int idUsuario = 0;
    int idFuncionarioLogado = 0, idCargoFuncionario = 0, idCargoNivelFuncionario = 0;
    int idFilialAdministrativaUsuario = 0, idFilialUsuario = 0;
    int idLocal = 0, idDepartamento = 0;
    int idUsuarioZUB = 0;
    bool Logado = false;
    bool ContinuaAposLogin = false;

    // --- connection
    QString DataBase = "dbRerudovavid";
    QString Servidor;
    TConexao *Conexao = nullptr; // the chosen entry of Conexoes
    // The entries of the connection list; they live as long as this object.
    std::vector<std::unique_ptr<TConexao>> Conexoes;
    // Config.ini in PastaTemporaria.
    std::unique_ptr<TIniFile> Ini;

    // --- product settings
    QString Sistema, nmSistema, dsSistema;
    int CorSistema = 0;
    int CorFontesLogin = 0;
    QString Copyright;
    QString Versao;
    QString nnVersao1, nnVersao2, nnVersao3, nnVersao4;

    // --- working hours
    QDateTime dtServidor;
    QDateTime DataHoraInicioExpediente, DataHoraFimExpediente;
    bool FuncionarioTemHorario = false;
    bool DiaComRegraDefinida = false;
    bool flLimitaFunerarioGestorPendencias = false;

    // --- permissions
    QStringList Permissoes;
    QStringList Negacoes;

    // --- workstation and miscellaneous
    int idFilialComputador = 0;
    QString nmFilialComputador;
    QString PaginaDeSuporte;
    QString DiretorioAnexos;
    QString NomeDaPastaTemporaria;
    QString PastaTemporaria;
    QString Coringa;
    int nnLogoEmpresaUsuario = 0;

    // The installation's settings, read at creation.
    ConfiguracaoImplantacao Implantacao;

    // The MDI area of the main window, where CriaForm opens its children.
    QMdiArea *AreaMDI = nullptr;
    InterfaceUsuario &Interface() { return *interfaceUsuario_; }

    // --- messages (caption: the application title)
    int MSG_OK(const QString &Texto, bool IconeDeErro);
    int MSG_SIM_NAO(const QString &Texto);
    int MSG_OK_CANCELAR(const QString &Texto);
    // A plain OK box: no icon.
    int MSG_Simples(const QString &Texto);
    // The splash window "Carregando..." with a message, over the main window; closed by CarregandoFechar.
    void MSG_Carregando(const QString &PStr);
    void CarregandoFechar();
    QWidget *LCarregando = nullptr;

    // --- reports
    // Prepares the report and shows its preview with the exports the form offers; a report that cannot be
    // prepared gives one error message and no preview.
    bool VisualizaRelatorio(report::Report &Relatorio, const report::Exporters &Exportacoes);

    // --- form factory
    // Shows and restores an open MDI child of exactly class T (0); else creates one: modal gives its
    // modal result (the form is freed afterwards and frm cleared), otherwise an MDI child (-1).
    template <class T> int CriaForm(T *&frm, bool modal);
    // Opens a register (TfrmCad_SP or its master-detail form) in pick mode, not as an MDI child, at the
    // screen position Left, Top: modal gives its modal result, otherwise -1. The caller owns frm.
    template <class T> int CriaFormSP(std::unique_ptr<T> &frm, bool modal, bool Consulta, int Left, int Top);

    // --- single-value lookups on the shared connection
    // The field of the first row of the command; Null when there is no row. Values typed by a user reach
    // the command only through Parametros.
    db::Value Volte(const QString &Comando, const QString &Campo, const db::Params &Parametros = {}) const;
    // The same, giving Default instead of Null.
    db::Value Volte(const QString &Comando, const QString &Campo, const db::Value &Default,
                    const db::Params &Parametros = {}) const;
    QDateTime DataServidor() const;
    int LogomarcaDaEmpresa(int idFilial) const;
    QString PlanoDaEmpresa(int idFilial) const;
    QString NomeFantasiaDaEmpresa(int idFilial) const;
    void GravaUsuarioZub(int) {}

    // Loads Permissoes and Negacoes for idUsuario through DM->qryPermissoes.
    void SelecionaOperacoes();

    // --- configuration file and connection (uGeralConexao.cpp)
    // Rewrites "Conexao.Principal" with the defaults and rebuilds Conexoes from the "Conexao." sections,
    // in file order.
    std::vector<TConexao *> MontaConexoes();
    // Opens DM->ADOConnection1 with Servidor and DataBase: the embedded database when Servidor is empty.
    bool ConectaBD(QString &Erro);
    QString MontaLogin() const;
    QString MontaSenha() const;
    // The embedded database file of a database name; a missing one is built as the demo database.
    QString ArquivoBancoEmbutido(const QString &database) const;
    // Opens `conexao` on the embedded database `database` in the file `arquivo`, made ready first (the demo
    // when missing or without tables); gives what that did, as the user is told: the files moved aside, the
    // demo login with its one-time password; empty when nothing was done.
    static QString AbreBancoEmbutido(db::Connection &conexao, const QString &arquivo,
                                     const QString &database);
    // MD5 as 32 upper-case hexadecimal digits, of the text as 7-bit ASCII (each other UTF-16 unit a '?'),
    // as the shared user tables hold the digests: accented passwords match across systems.
    static QString GerarMD5(const QString &Texto);

    // --- value helpers
    static db::Value IIF(bool Condicao, const db::Value &RetornoTrue, const db::Value &RetornoFalse);
    static db::Value ISNULL(const db::Value &Expressao, const db::Value &Default);
    static db::Value ISNULL_DateTime_ToStr(const db::Value &Data, const QString &Formato,
                                           const db::Value &Default);
    static db::Value ISNULL_Float_ToStr(const db::Value &Numero, const QString &Formato,
                                        const db::Value &Default);
    static db::Value ISNULL_Integer_ToStr(const db::Value &Numero, const db::Value &Default);
    static db::Value RetornaNulo(const db::Value &Valor);
    static db::Value ValidaValor(const db::Value &Valor);
    static QString RetornaNumeros(const QString &Texto);
    static QString RemoveCaractereEsquerda(const QString &conteudo, QChar caractere);
    static QString CompletaString(const QString &texto, int Qtd, QChar Caractere, bool Direita);
    static double ConverteStrToFloat(const QString &valor);
    static QString FormataData(const QString &Data, int Dias);
    // Money as the system shows it: "R$ 1.234,50", "-R$ 24,90".
    static QString FormataMoeda(double Valor);
    static QString FormataJSON(const QString &TextoJson);
    static QString TrocaCaracterEspecial(const QString &Texto, bool SubstituirCaracteresEspeciais);
    int CalcularIdade(const QDate &dataNascimento) const;
    static int IncColor(int MyColor, double Factor);
    static QString Digito(const QString &cod);

    // --- validation
    static bool ValidaData(const QString &Data, bool DataObrigatoria);
    static bool ValidaHora(const QString &Hora, bool HoraObrigatoria);
    static bool ValidaCPF(const QString &cpf);
    static bool ValidaCNPJ(const QString &cnpj);
    static bool ValidaEmail(const QString &email);
    static bool ValidaCelular(const QString &celular);

    // --- combos, check-lists (checkable QListWidget) and list views (checkable QTreeWidget)
    static void MontaCbb(const QString &TextoPadrao, const QString &CampoChave, const QString &CampoTexto,
                         QComboBox *CBB, const db::Dataset &QRY);
    // The rows MontaCbb puts in a combo (the default text with key 0 first, when given), made apart from it,
    // on any thread. MontaCbb with them hands them over; those no combo took go with the object.
    struct ItensDoCbb
    {
        ItensDoCbb(const QString &TextoPadrao, const QString &CampoChave, const QString &CampoTexto,
                   const db::Dataset &QRY);
        ~ItensDoCbb();
        ItensDoCbb(const ItensDoCbb &) = delete;
        ItensDoCbb &operator=(const ItensDoCbb &) = delete;

        QList<QStandardItem *> itens;
    };
    static void MontaCbb(QComboBox *CBB, ItensDoCbb &Itens);
    // The rows MontaClb puts in a check list, none marked, made apart from it on any thread. MontaClb with
    // them clears the list and hands them over; those no list took go with the object.
    struct ItensDoClb
    {
        ItensDoClb(const QString &CampoChave, const QString &CampoTexto, const db::Dataset &QRY);
        ~ItensDoClb();
        ItensDoClb(const ItensDoClb &) = delete;
        ItensDoClb &operator=(const ItensDoClb &) = delete;

        QList<QListWidgetItem *> itens;
    };
    static void MontaClb(QListWidget *CLB, ItensDoClb &Itens);
    static void MontaClb(const QString &CampoChave, const QString &CampoTexto, QListWidget *CLB,
                         const db::Dataset &QRY, bool LimpaCheckListAntesAdicionar);
    // Opens the query and fills the control from it (FecharQuery closes it afterwards).
    static void MontaCbb(const QString &TextoPadrao, const QString &CampoChave, const QString &CampoTexto,
                         QComboBox *CBB, db::Query &QRY, bool FecharQuery);
    static void MontaClb(const QString &CampoChave, const QString &CampoTexto, QListWidget *CLB,
                         db::Query &QRY, bool LimpaCheckListAntesAdicionar, bool FecharQuery);
    static void MontaListBox(const QString &CampoChave, const QString &CampoTexto, QListWidget *LB,
                             const db::Dataset &QRY);
    static int CbbChave(const QComboBox *CBB);
    static QString CbbChaveStr(const QComboBox *CBB);
    static int CbbIndiceDoObjeto(const QComboBox *CBB, int ID);
    static int RetornaIndexComboBox(const QComboBox *CBB, int ItemID);
    static QString ChavesClb(const QListWidget *CLB);
    static QString ChavesLsv(const QTreeWidget *LSV);
    static QStringList RetornaValoresCheckList(const QListWidget *clb, int Indice);
    static QString RetornaValoresListView(const QTreeWidget *lsv, int Indice, bool flVerificaSeMarcado,
                                          const QString &Delimitador);
    static int ListView_GetColumnIndex(const QTreeWidget *LSV, const QString &ColumnCaption);

    // Appends a column bound to the field, with its title, width and display format (see
    // TFormatoColunaDbGrid).
    static void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid,
                               int TipoFormato);
    static void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid,
                               TFormatoColunaDbGrid Formato)
    {
        AdicionaColuna(Campo, Titulo, Tamanho, Grid, int(Formato));
    }

    // Turns an edit and a search button into a search box (see InstalaBtnEdit).
    static void BtnEdit(QLineEdit *Edit, QAbstractButton *Botao);
    // A small dialog asking for a value through a masked edit; true when OK was pressed with a text that
    // is not blank. Valor is empty on Cancel.
    bool InputComMascara(const QString &Titulo, const QString &Mensagem, const QString &Mask, QString &Valor);
    // A text input box: true when OK was pressed, with the text (an empty one too) in Valor.
    bool InputBox(const QString &Titulo, const QString &Mensagem, QString &Valor);

    // --- queries handed to callers
    // The embedded and ODBC backends read results whole, so a fast read needs no preparation.
    static void PreparaQueryRapida(db::Query &) {}
    // A query on the connection (the shared one when none is given), opened; the caller owns it.
    std::unique_ptr<db::Query> NovaQuery(const QString &Comando, db::Connection *Conexao = nullptr) const;
    // Fills the combo with the field of every row, "TODOS" first when Todos.
    void CarregaCombo(QComboBox *CB, const QString &Comando, const QString &Campo, bool Todos) const;

    // --- permissions
    // A code is allowed when it is 0, or granted and not denied (a denial always wins).
    bool Permitido(int codigo) const;
    // Disables every tagged widget and action of the form, then, unless the user is "ACESSO TOTAL" or
    // nobody is logged in, enables what the rule allows. Child forms are not entered.
    void DesabilitaOperacoes(QWidget *Form) const;

    // --- folders
    static QString DiretorioAplicacao();
    static QString RetornaPastaEspecialDoWindows(int folder);
    // The settings folder of the system: Rerudovavid/<NomeDaPasta>/ under the common application-data
    // folder, or under the executable's folder when that one does not exist. Ends in a separator.
    static QString PastaDeConfiguracao(const QString &NomeDaPasta);
    QString CaminhoConfigIni() const { return PastaTemporaria + "Config.ini"; }

    // --- object store (uGeralObjetos.cpp). An empty connection argument takes the configured value:
    // the keys from the secrets, region and endpoint from the installation's settings. A refusal by the
    // store gives false; any other failure throws.
    bool AWS_S3_EnviarArquivo(const QString &BucketName, const QString &nmArquivoLocal,
                              const QString &nmArquivoNaNuvem, const QString &AccountName = {},
                              const QString &AccountKey = {}, const QString &Region = {},
                              const QString &StorageEndpoint = {});
    bool AWS_S3_DeletarArquivo(const QString &BucketName, const QString &nmArquivoNaNuvem,
                               const QString &AccountName = {}, const QString &AccountKey = {},
                               const QString &Region = {}, const QString &StorageEndpoint = {});
    // An existing local file is replaced only by a complete download.
    bool AWS_S3_BaixarArquivo(const QString &BucketName, const QString &nmArquivoNaNuvem,
                              const QString &nmArquivoLocal, const QString &AccountName = {},
                              const QString &AccountKey = {}, const QString &Region = {},
                              const QString &StorageEndpoint = {});
    // Why the store refused the last download (its own words), empty after a download it accepted.
    QString UltimaRecusaDoArmazenamento;
    // Asks the back-office web service for a temporary address of the object; shows its own error.
    bool AWS_S3_ObterUrlDoArquivo(const QString &BucketName, const QString &nmArquivoNaNuvem, int Duracao,
                                  QString &url, const QString &Regiao = {});
    bool AWS_S3_CriaBucket(const QString &BucketName, const QString &AccountName = {},
                           const QString &AccountKey = {}, const QString &Region = {},
                           const QString &StorageEndpoint = {});
    // One "name=creation date" line per bucket.
    QStringList AWS_S3_ListarBuckets(const QString &AccountName = {}, const QString &AccountKey = {},
                                     const QString &Region = {}, const QString &StorageEndpoint = {});
    QStringList AWS_S3_ListarArquivosDoBucket(const QString &BucketName, const QString &pasta,
                                              const QString &AccountName = {}, const QString &AccountKey = {},
                                              const QString &Region = {},
                                              const QString &StorageEndpoint = {});
    // The file's bytes in Base64, a CR LF after every 76 characters.
    static QByteArray EncodeB64(const QString &DiretorioArquivo);
    static void DecodeB64(const QByteArray &TextoBase64, const QString &nmArquivo);
    // Time-outs and trusted certificates of every network call of the services object.
    net::TransferOptions OpcoesRede;

    // --- worksheet cells, whole queries to a workbook, a record to JSON (uGeralExcel.cpp). Colours are
    // system colour values; $1FFFFFFF is the none colour.
    static void AddCabecalhoExcel(int Linha, int Coluna, const db::Value &Conteudo, xlsx::Sheet &Planilha,
                                  int corFonte, int corInterior, bool Dinheiro, int TamanhoFonte,
                                  bool Negrito, bool ConteudoTexto);
    static void AddConteudoExcel(int Linha, int Coluna, const db::Value &Conteudo, bool Dinheiro,
                                 xlsx::Sheet &Planilha, bool ConteudoTexto, bool flFormula);
    static void AddRodapeExcel(int Linha, int Coluna, const db::Value &Conteudo, bool Dinheiro,
                               bool flFormula, xlsx::Sheet &Planilha, int corFonte, int corInterior);
    static void PintaCelulaExcel(int Linha, int Coluna, xlsx::Sheet &Planilha, int Cor);
    // Writes the open query to a new workbook and opens it with the desktop's spreadsheet program.
    void QueryToExcel(const db::Cursor &QRY);
    static QString QueryToJson(const db::Cursor &QRY, TRotuloJson RotuloJson,
                               TFormatoDataJson FormatoDataHora);

    // --- scrambling and CRC of texts (uGeralCifra.cpp). A keyed stream of 8-bit codes, not encryption.
    static QString EncryptSTR(const QString &InString, int StartKey, int MultKey, int AddKey);
    static QString DecryptSTR(const QString &InString, int StartKey, int MultKey, int AddKey);
    // CRC-16/CCITT-FALSE of the low byte of each character, as four upper-case hexadecimal digits.
    static QString CRC16CCITT(const QString &texto);

    // --- folders, files, templates and texts (uGeralArquivos.cpp)
    // True with the chosen folder in Dir; Root, when not empty, is where the chooser starts.
    bool SelectDirectory(const QString &Title, const QString &Root, QString &Dir);
    // The files the person chose (none on cancel).
    QStringList SelecionaArquivos(const QString &Titulo, const QString &Filtro);
    // Size in bytes, -1 when the file is not found.
    static qint64 TamanhoDoArquivo(const QString &fileName);
    static QString FormatarTamanhoDeArquivo(qint64 bytes);
    // Writes TEXTO as UTF-8 without a byte-order mark; a blank text writes nothing.
    static void SalvaComoUTF8(const QString &dsPathArquivo, const QString &TEXTO);
    // Writes the query's SQL to the other folder, else to the folder of "NUSO"/"CaminhoSalvarTextoSQL";
    // with neither, nothing. A folder that does not exist throws.
    void SalvaTextoSQL(const db::Query &QRY, const QString &NomeArquivo,
                       const QString &DiretorioAlternativo) const;
    // Loads the template and sets "Aplicacao", "Copyright" and "Usuario"; false when it was not found.
    bool CarregaRelatorio(const QString &Arquivo, report::Report &Report) const;
    static QString DetectarTipoDeArquivo(const QString &nmArquivo);
    // Reads from the start and puts the device back where it was.
    static QString DetectarTipoDeArquivo_EmMemoria(QIODevice *Stream);
    static QString RetornaColunaCSV(const QString &Texto, const QString &Separador, int Coluna);
    static QString AjustaStringParaURL(const QString &FileName);
    static QString ObterNomeArquivoDaUrl(const QString &Url, bool Decodificar);
    enum class TPlataformaWindows { Win9x, NT, Outra };
    static QString GetWinVersion(TPlataformaWindows plataforma, int major, int minor);
    static QString GetWinVersion();
    static QString GetHostName() { return {}; }
    static QString GetLocalIP() { return {}; }
    static QString RemoveAcento(const QString &pText);
    static QString valorPorExtenso(double vlr);

    // --- the group's web server (uGeralWeb.cpp). Addresses: Implantacao.servidorWeb + the page.
    // One multipart post per file; false when there is no file. An error status throws.
    bool AnexarArquivo(const QStringList &Arquivos, const QString &Destino, const QString &NomeArquivo);
    bool ApagaArquivo(const QString &DiretorioDestino, const QString &NomeArquivo);
    // An existing file is replaced only by a complete download; any failure gives false.
    bool BaixarArquivo(const QString &URLOrigem, const QString &ArquivoDestino,
                       const net::Progress &Progresso = {});
    // One ICMP echo; true when any ICMP answer came in time. Throws when the system allows no ICMP socket.
    bool VerificaConexaoLocal(const QString &Servidor, int TimeOut);

    // --- version updates (uAtualizacao.h, which owns the download and check of an installer)
    // The four parts of the executable's file version as decimal texts; false, the texts unchanged, when
    // it cannot be read.
    static bool NumeroDeVersaoDoSistema(QString &Versao1, QString &Versao2, QString &Versao3,
                                        QString &Versao4);
    static QString GetNomeComputador();
    // A version as one number to compare: each part padded with "0" to two digits and cut to two, joined.
    static qint64 NumeroDaVersao(const QString &Versao1, const QString &Versao2, const QString &Versao3,
                                 const QString &Versao4);
    qint64 NumeroDaVersaoEmExecucao() const
    {
        return NumeroDaVersao(nnVersao1, nnVersao2, nnVersao3, nnVersao4);
    }
    // The login of the last successful login of the run (empty before it), carried by installers.
    QString LoginConfirmado;
    // Downloads the installer from the first location, else the second, into the local application-data
    // folder, checks its signature against the pinned publisher and starts it with its parameters and
    // "Login=", "Filial="; false, after the download-failure message, when nothing was started. The caller
    // ends the run on true. Progresso follows the download.
    bool InstalaVersao(const QString &Origem1, const QString &Origem2, const QString &ArquivoDestino,
                       const QString &Parametros, const net::Progress &Progresso = {});
    // The installer's path under the folder, or empty when the destination leaves it.
    static QString DestinoDoInstalador(const QString &Pasta, const QString &ArquivoDestino);

    // --- FTP (uGeralFTP.cpp; the dialog in forms/dialogs). TLS when the server offers it.
    int PortaFTP = 21;
    bool AnexarArquivosViaFTP(const QString &Servidor, const QString &Username, const QString &Password,
                              const QString &Pasta, QStringList &ListaDeArquivosAnexados);
    bool AnexarUmArquivoViaFTP(const QString &Servidor, const QString &Username, const QString &Password,
                               const QString &Pasta, const QString &nmArquivoOrigem,
                               const QString &nmArquivoDestino, QString &Erro);
    bool DeletarUmArquivoViaFTP(const QString &Servidor, const QString &Username, const QString &Password,
                                const QString &Pasta, const QString &nmArquivo, QString &Erro);

    // --- chooser, list sorting, gradient and screen-change history (uGeralListas.cpp; the chooser's
    // dialog in forms/dialogs)
    // Lists the rows of Select (key, caption, further columns). On OK appends the ticked rows (without
    // check boxes, the selected row) as caption and key, and gives true.
    bool EscolherItensDoListView(const QString &Caption, const QString &Mensagem, const QStringList &Colunas,
                                 const QList<int> &LarguraColunas, const QString &Select,
                                 QList<QPair<QString, int>> &IDsSelecionados, bool ExibirCheckboxes,
                                 const db::Params &Parametros = {});
    // Sorts by the column, ascending on the first click and reversing on each next one (the direction is
    // the column's tag, kPapelTagColuna of the header item).
    static void ListViewColumnClick(QTreeWidget *ListView, int Column);
    // Colours are platform colour values (system colours included).
    static void DesenhaGradiente(QPainter &Canvas, int Width, int Height, int CorInicial, int CorFinal,
                                 bool Horizontal);
    void GravaInformacoesJanela(QWidget *Janela, TListaHistoricoAlteracaoTela &Lista);
    void GravaInformacoesAtuais(QWidget *Janela);
    QString MontaDescricaoAlteracao(QWidget *Janela, bool De, bool Para,
                                    const TListaHistoricoAlteracaoTela *Lista = nullptr);
    // Component name to label; the form that uses the history assigns it.
    std::shared_ptr<TDicionarioTexto> diHistoricoMensagem;
    // Component name to recorded value.
    TDicionarioTexto diHistoricoAtual;

    // --- plan-contract billing (uGeralFaturamento.cpp)
    double CalculaValorFaturas(int idContrato, bool LancarComValorNovo);
    double Valor_de_faturas_a_gerar(db::Query &QryValor, int id_Contrato, const QDateTime &VencimentoAGerar,
                                    bool LancarComValorNovo);
    int ContaQtdDependentes(int id_Contrato, bool ConsideraFalecidos, bool SomenteAdicionais);
    int ContaQtdClientePlanoIndividual(int id_Contrato, int idServico, bool ConsideraFalecidos);
    // 0 when the invoice does not exist.
    int CodigoContrato(int idFatura);
    // True when the contract has NO annual-bonus coupon of that year.
    bool BonusAnualGerado(int cdContrato, const QString &dsAno);
    bool ClienteAdimplente(int cdContrato);
    void Valor_de_faturas_a_gerar_ListaContratos();

private:
    // The input dialog of InputComMascara and InputBox: true on OK, with the typed text.
    bool PerguntaTexto(const QString &Titulo, const QString &Mensagem, const QString &Mask, QString &Valor);
    // The non-template steps of CriaFormSP.
    int MostraFormSP(QDialog &Form, bool modal, int Left, int Top);
    // Shows the form as a child of the MDI area at its designed size (its own size when it set one, never
    // below what its layout asks), within the area.
    void MostraFilhoMDI(QDialog &Form);

    std::shared_ptr<InterfaceUsuario> interfaceUsuario_;
};

// Turns a date-time pattern of the system ("dd/mm/yyyy hh:nn") into Qt's ("dd/MM/yyyy HH:mm").
QString FormatoDataHoraQt(const QString &formato);

// Converts a platform colour value (blue-green-red order) to a QColor.
QColor CorParaQColor(int cor);

template <class T> int TGeral::CriaForm(T *&frm, bool modal)
{
    if (AreaMDI) {
        const auto janelas = AreaMDI->subWindowList(QMdiArea::CreationOrder);
        for (auto it = janelas.rbegin(); it != janelas.rend(); ++it) {
            QWidget *conteudo = (*it)->widget();
            if (conteudo && conteudo->metaObject() == &T::staticMetaObject) {
                (*it)->showNormal();
                AreaMDI->setActiveSubWindow(*it);
                return 0;
            }
        }
    }
    frm = nullptr;
    auto *novo = new T();
    frm = novo;
    if (modal) {
        const int resultado = Interface().executaModal(*novo);
        delete novo;
        frm = nullptr;
        return resultado;
    }
    MostraFilhoMDI(*novo);
    return -1;
}

template <class T>
int TGeral::CriaFormSP(std::unique_ptr<T> &frm, bool modal, bool Consulta, int Left, int Top)
{
    frm = std::make_unique<T>();
    frm->Secundaria = true;
    frm->Consulta = Consulta;
    return MostraFormSP(*frm, modal, Left, Top);
}
