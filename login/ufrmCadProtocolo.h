#pragma once

#include "forms/base/ufrmCad_SPMestreDetalhe.h"

#include <QDateTime>
#include <QMetaType>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TIntegerEdt;
class TMaskEdit;

// One attached file, kept as the data of the list row that shows it.
struct TAnexo
{
    int idArquivoProtocolo = 0;
    int idProtocolo = 0;
    QString nmArquivo; // the stored name: time stamp, "-", cleaned file name
    QString nmArquivoSemAData;
    QString dsTamanho;
    QString dsUrl;
};
Q_DECLARE_METATYPE(TAnexo)

// The bucket and folder of the protocols' files in the object store.
inline const QString kBucketProtocolos = QStringLiteral("tavessa-bucket");
inline const QString kPastaProtocolos = QStringLiteral("protocolo/");

// The stored name of a file attached at that moment: "yymmddHHMMSS-" and the file's own name cleaned of
// accents and special characters.
QString NomeArmazenadoDoAnexo(const QDateTime &momento, const QString &caminhoLocal);

// Fills the list with the protocol's history lines: date, text, user (the user id as its object) and
// asset number (the equipment id as its object); each line's data is its idHistorico.
void PreencheHistoricoDoProtocolo(QTreeWidget *lista, int idProtocolo);

// The protocols the logged-in user sends to the group's departments: opened here, with their files,
// history and equipment; never altered or deleted. With Consulta it shows the one protocol ChaveID
// without the tool bar, and its files can only be downloaded.
class TfrmCadProtocolo : public TfrmCad_SPMestreDetalhe
{
    Q_OBJECT
public:
    explicit TfrmCadProtocolo(QWidget *parent = nullptr);
    ~TfrmCadProtocolo() override;

    // The workstation's clock, which stamps the stored names of attached files.
    std::function<QDateTime()> RelogioDaEstacao = [] { return QDateTime::currentDateTime(); };

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override {}
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    TIntegerEdt *edtNnProtocolo;
    TMaskEdit *edtDtProtocolo;
    TMaskEdit *edtHhProtocolo;
    QLineEdit *edtDsTitulo, *edtDsEmail, *edtDsTelefone;
    QLineEdit *edtNmSolicitante, *edtNmFilial, *edtNmStatusSolicitacao;
    QTextEdit *redDsSolicitacao;
    QComboBox *cmbDestino, *cmbAssunto;
    QWidget *tbsAnexos, *tbsHistorico, *tbsEquipamentos;
    QTreeWidget *lsvAnexos, *lsvHistorico, *lsvEquipamento;
    QPushButton *btnDownload, *btnAnexar, *btnExcluirAnexo;
    QCheckBox *chbMarcarTodosAnexos;

    db::StoredProc SPIproArquivoProtocolo;
    db::StoredProc SPDproArquivoProtocolo;

protected:
    void FormShow() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtExcluiClick() override;
    // The first failing save check shows its message, takes the focus and gives false.
    bool ValidaGravacao() override;
    // The protocol's number, given by the insert.
    void MostraGravado() override;
    void cmbLocalizaPorChange();
    void btnAnexarClick();
    void btnDownloadClick();
    void btnExcluirAnexoClick();

private:
    void criaPaginaPrincipal();
    void criaPaginasDeDetalhe();
    void MontaDestino();
    void MontaAssunto();
    void MontaAnexos();
    void MontaHistoricoProtocolo();
    void MontaEquipamentos();
    void aoMudarPaginaDeDados(int indice);
    // The search condition of the chosen field, with its parameters set.
    QString CondicaoDaBusca();
    // The stored name for the file, moved on a second while the name is already recorded.
    QString NomeLivreDoAnexo(const QString &caminhoLocal);
    // False, with its message, when the list has no rows or none is ticked.
    bool TemAnexosMarcados(const QString &semMarcados);
    QList<QTreeWidgetItem *> AnexosMarcados() const;

    int idDestino = 0;
    int idAssunto = 0;
};
