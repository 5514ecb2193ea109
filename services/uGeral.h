#pragma once

#include "db/Dataset.h"
#include "db/Params.h"
#include "services/Configuracoes.h"
#include "services/InterfaceUsuario.h"

#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class TDBGrid;
namespace db {
class Query;
}
class QListWidget;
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

// The role under which combos, check-lists and list views keep each item's record key.
inline constexpr int kPapelChave = Qt::UserRole;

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

private:
    // The non-template steps of CriaFormSP.
    int MostraFormSP(QDialog &Form, bool modal, int Left, int Top);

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
    novo->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *janela = AreaMDI->addSubWindow(novo);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    novo->show();
    janela->show();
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
