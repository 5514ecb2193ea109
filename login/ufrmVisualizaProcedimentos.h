#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"

#include <QUrl>

class QComboBox;
class QPushButton;

// The address of a procedure's document on the group's web server: the base address,
// "/ArquivosAnexados/ProcedimentosEmpresa/" and the trimmed file name as one path segment.
QUrl EnderecoDoProcedimento(const QString &servidorWeb, const QString &nmArquivo);

// The group's working procedures per department, each document shown inside the dialog. The browser
// stays on the web server's host; when it cannot start, the dialog says so in its place and on "Visualizar".
class TfrmVisualizaProcedimentosEmpresa : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmVisualizaProcedimentosEmpresa(QWidget *parent = nullptr);
    ~TfrmVisualizaProcedimentosEmpresa() override;

    void MontaDepartamento();
    void MontaProcedimentos();

    QComboBox *cbbDepartamento;
    QComboBox *cbbProcedimento;
    QPushButton *btnVisualizar;
    // The embedded browser view; nullptr when it cannot start here, NavegadorIndisponivel saying why.
    QWidget *WebBrowser1;
    QString NavegadorIndisponivel;
    // The document asked for last; a page of it that does not load is reported.
    QUrl EnderecoExibido;
    db::Query qryDados;
    // The procedures listed, kept open for the file name of the one shown.
    db::Query qryProcedimentos;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    void btnVisualizarClick();

protected slots:
    void PaginaCarregada(bool carregou);
};
