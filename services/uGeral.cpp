#include "services/uGeral.h"

#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "platform/os/Folders.h"
#include "services/uAtualizacao.h"
#include "services/uBtnEdit.h"
#include "services/uEnderecosConfigurados.h"

#include "db/Query.h"
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace {

const QLocale &localeBrasil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Accent pairs, applied in this order.
const std::pair<const char16_t *, const char16_t *> kAcentos[] = {
    {u"á", u"a"}, {u"à", u"a"}, {u"ã", u"a"}, {u"â", u"a"}, {u"ä", u"a"}, {u"Á", u"A"}, {u"À", u"A"},
    {u"Ã", u"A"}, {u"Â", u"A"}, {u"Ä", u"A"}, {u"é", u"e"}, {u"è", u"e"}, {u"ê", u"e"}, {u"Ê", u"E"},
    {u"É", u"E"}, {u"È", u"E"}, {u"í", u"i"}, {u"ì", u"i"}, {u"Í", u"I"}, {u"Ì", u"I"}, {u"ó", u"o"},
    {u"ò", u"o"}, {u"ö", u"o"}, {u"õ", u"o"}, {u"ô", u"o"}, {u"Ó", u"O"}, {u"Ò", u"O"}, {u"Ö", u"O"},
    {u"Õ", u"O"}, {u"Ô", u"O"}, {u"ú", u"u"}, {u"ù", u"u"}, {u"ü", u"u"}, {u"Ú", u"U"}, {u"Ù", u"U"},
    {u"Ü", u"U"}, {u"ç", u"c"}, {u"Ç", u"C"}, {u"ñ", u"n"}, {u"Ñ", u"N"}, {u"ª", u"a"}, {u"º", u"o"},
    {u"ï", u"i"},
};

// Characters replaced by "_" when special characters are replaced.
const char16_t kEspeciais[] = u"<>!@#$%¨&*()+={}[]?;:,|*\"~^´`¨æÆø£Øƒªº¿®½¼ßµþýÝ ";

const char *const kFormatosData[] = {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"};
const char *const kFormatosHora[] = {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm", "H:m"};

bool semDigitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c.isDigit())
            return false;
    return true;
}

std::optional<QDateTime> leDataHora(const QString &texto)
{
    const QString limpo = texto.trimmed();
    const QString parteData = limpo.section(' ', 0, 0);
    const QString parteHora = limpo.section(' ', 1).trimmed();
    for (const char *formato : kFormatosData) {
        QDate data = QDate::fromString(parteData, formato);
        if (!data.isValid())
            continue;
        if (QString(formato).endsWith("yy") && !QString(formato).endsWith("yyyy") && data.year() < 1950)
            data = data.addYears(100);
        if (parteHora.isEmpty())
            return data.startOfDay();
        for (const char *formatoHora : kFormatosHora) {
            const QTime hora = QTime::fromString(parteHora, formatoHora);
            if (hora.isValid())
                return QDateTime(data, hora);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool todosIguais(const QString &texto)
{
    for (const QChar c : texto)
        if (c != texto.front())
            return false;
    return true;
}

bool somenteDigitos(const QString &texto)
{
    for (const QChar c : texto)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int digitoVerificador(const QString &digitos, const std::vector<int> &pesos, int extra, bool zeroAbaixoDeDois)
{
    int soma = extra;
    for (size_t i = 0; i < pesos.size(); ++i)
        soma += (digitos[int(i)].unicode() - '0') * pesos[i];
    const int resto = soma % 11;
    if (zeroAbaixoDeDois)
        return resto < 2 ? 0 : 11 - resto;
    const int digito = 11 - resto;
    return digito > 9 ? 0 : digito;
}

QListWidgetItem *novoItem(const QString &texto, int chave)
{
    auto *item = new QListWidgetItem(texto);
    item->setData(kPapelChave, chave);
    return item;
}

// The list's rows for the dataset's rows, unmarked check boxes when `marcavel`; no list holds them yet.
QList<QListWidgetItem *> itensDasLinhas(const QString &CampoChave, const QString &CampoTexto,
                                        const db::Dataset &QRY, bool marcavel)
{
    QList<QListWidgetItem *> itens;
    itens.reserve(QRY.rowCount());
    const int texto = QRY.columnIndex(CampoTexto), chave = QRY.columnIndex(CampoChave);
    for (int linha = 0; linha < QRY.rowCount(); ++linha) {
        auto *item =
            novoItem(QRY.value(linha, texto).toString().trimmed(), int(QRY.value(linha, chave).toInt()));
        if (marcavel) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        itens.append(item);
    }
    return itens;
}

void adicionaLinhas(const QString &CampoChave, const QString &CampoTexto, QListWidget *lista,
                    const db::Dataset &QRY, bool marcavel)
{
    for (QListWidgetItem *item : itensDasLinhas(CampoChave, CampoTexto, QRY, marcavel))
        lista->addItem(item);
}

bool contemCodigo(const QStringList &lista, int codigo)
{
    const QString texto = QString::number(codigo);
    return lista.contains(texto);
}

// The widgets and actions designed into a form that carry an explicit Tag, in creation order,
// without entering other forms (dialogs and MDI windows) that live inside it.
void coletaMarcados(QObject *objeto, QList<QObject *> &marcados)
{
    for (QObject *filho : objeto->children()) {
        if (qobject_cast<QDialog *>(filho) || qobject_cast<QMdiSubWindow *>(filho))
            continue;
        if (filho->property("Tag").isValid() && !qobject_cast<QMenuBar *>(filho))
            marcados << filho;
        coletaMarcados(filho, marcados);
    }
}

void habilita(QObject *objeto, bool habilitado)
{
    if (auto *widget = qobject_cast<QWidget *>(objeto))
        widget->setEnabled(habilitado);
    else if (auto *acao = qobject_cast<QAction *>(objeto))
        acao->setEnabled(habilitado);
}

} // namespace

TGeral::TGeral(const TConfiguracaoProduto &produto, std::shared_ptr<InterfaceUsuario> interfaceUsuario)
    : Sistema(produto.Sistema), nmSistema(produto.nmSistema), dsSistema(produto.dsSistema),
      CorSistema(produto.CorSistema), CorFontesLogin(produto.CorFontesLogin), Copyright(produto.Copyright),
      nnVersao1(produto.nnVersao1), nnVersao2(produto.nnVersao2), nnVersao3(produto.nnVersao3),
      nnVersao4(produto.nnVersao4), NomeDaPastaTemporaria(produto.NomeDaPastaTemporaria),
      Implantacao(ConfiguracaoImplantacao::carrega()), interfaceUsuario_(std::move(interfaceUsuario))
{
    PaginaDeSuporte = Implantacao.paginaDeSuporte.isEmpty() ? Implantacao.servidorWeb + "/Portal"
                                                            : Implantacao.paginaDeSuporte;
    DiretorioAnexos = Implantacao.diretorioAnexos.isEmpty() ? Implantacao.servidorWeb + "/ArquivosAnexados/"
                                                            : Implantacao.diretorioAnexos;
    NumeroDeVersaoDoSistema(nnVersao1, nnVersao2, nnVersao3, nnVersao4);
    idFilialComputador = Implantacao.filialDoComputador;
    Versao = nnVersao1 + "." + nnVersao2 + "." + nnVersao3 + "." + nnVersao4;

    PastaTemporaria = PastaDeConfiguracao(NomeDaPastaTemporaria);
    QDir().mkpath(PastaTemporaria);
    Ini = std::make_unique<TIniFile>(CaminhoConfigIni());

    Servidor = Implantacao.servidorPadrao;
    DataBase = Implantacao.databasePadrao;
}

TGeral::~TGeral() = default;

int TGeral::MSG_OK(const QString &Texto, bool IconeDeErro)
{
    return int(Interface().mensagem(Texto, QApplication::applicationDisplayName(),
                                    IconeDeErro ? IconeMensagem::Erro : IconeMensagem::Informacao,
                                    BotoesMensagem::Ok));
}

int TGeral::MSG_SIM_NAO(const QString &Texto)
{
    return int(Interface().mensagem(Texto, QApplication::applicationDisplayName(), IconeMensagem::Pergunta,
                                    BotoesMensagem::SimNao));
}

int TGeral::MSG_Simples(const QString &Texto)
{
    return int(Interface().mensagem(Texto, QApplication::applicationDisplayName(), IconeMensagem::Nenhum,
                                    BotoesMensagem::Ok));
}

int TGeral::MSG_OK_CANCELAR(const QString &Texto)
{
    return int(Interface().mensagem(Texto, QApplication::applicationDisplayName(), IconeMensagem::Pergunta,
                                    BotoesMensagem::OkCancelar));
}

db::Value TGeral::Volte(const QString &Comando, const QString &Campo, const db::Params &Parametros) const
{
    const db::Dataset dados = DM->ADOConnection1.query(Comando, Parametros);
    return dados.value(0, Campo);
}

db::Value TGeral::Volte(const QString &Comando, const QString &Campo, const db::Value &Default,
                        const db::Params &Parametros) const
{
    const db::Value valor = Volte(Comando, Campo, Parametros);
    return valor.isNull() ? Default : valor;
}

QDateTime TGeral::DataServidor() const
{
    return Volte("Select GetDate() Data ", "Data").toDateTime();
}

namespace {

const char *const kEmpresaDaFilial =
    "SELECT E.idLogomarca, E.nmPlano, E.nmFantasia FROM tbgFilial F WITH (NOLOCK) "
    "INNER JOIN tbgEmpresa E WITH (NOLOCK) ON E.idEmpresa = F.idEmpresa "
    "WHERE F.idFilial = :idFilial AND E.flDesativado = 0";

} // namespace

int TGeral::LogomarcaDaEmpresa(int idFilial) const
{
    return int(Volte(kEmpresaDaFilial, "idLogomarca", 0, {{"idFilial", idFilial}}).toInt());
}

QString TGeral::PlanoDaEmpresa(int idFilial) const
{
    return Volte(kEmpresaDaFilial, "nmPlano", "", {{"idFilial", idFilial}}).toString();
}

QString TGeral::NomeFantasiaDaEmpresa(int idFilial) const
{
    return Volte(kEmpresaDaFilial, "nmFantasia", "", {{"idFilial", idFilial}}).toString();
}

void TGeral::SelecionaOperacoes()
{
    if (idUsuario <= 0)
        return;
    // The lists are emptied first, so that a failed load never leaves the previous user's codes behind.
    Permissoes.clear();
    Negacoes.clear();
    db::Query &qry = DM->qryPermissoes;
    qry.close();
    qry.setSql("SELECT O.cdOperacao, G.flExclusao "
               "FROM SegUsuario U WITH (NOLOCK), SegUsuarioGrupo UG WITH (NOLOCK), SegGrupo G WITH (NOLOCK), "
               "SegOperacaoGrupo OG WITH (NOLOCK), SegOperacao O WITH (NOLOCK) "
               "WHERE UG.idPessoa = U.idPessoa AND UG.idGrupo = G.idGrupo AND OG.idGrupo = G.idGrupo "
               "AND OG.idOperacao = O.idOperacao AND U.idPessoa = :idPessoa");
    qry.setParam("idPessoa", idUsuario);
    qry.open();
    for (qry.first(); !qry.eof(); qry.next()) {
        const QString codigo = QString::number(qry.field("cdOperacao").toInt());
        const db::Value exclusao = qry.field("flExclusao");
        if (exclusao.isNull())
            continue;
        if (exclusao.toInt() == 0)
            Permissoes << codigo;
        else if (exclusao.toInt() == 1)
            Negacoes << codigo;
    }
    qry.close();
}

db::Value TGeral::IIF(bool Condicao, const db::Value &RetornoTrue, const db::Value &RetornoFalse)
{
    return Condicao ? RetornoTrue : RetornoFalse;
}

db::Value TGeral::ISNULL(const db::Value &Expressao, const db::Value &Default)
{
    return Expressao.isNull() ? Default : Expressao;
}

db::Value TGeral::ISNULL_DateTime_ToStr(const db::Value &Data, const QString &Formato,
                                        const db::Value &Default)
{
    const QDateTime valor = Data.toDateTime();
    if (Data.isNull() || !valor.isValid() || valor.date() == QDate(1899, 12, 30))
        return Default;
    const QString formatoQt = FormatoDataHoraQt(Formato);
    return localeBrasil().toString(valor, formatoQt);
}

db::Value TGeral::ISNULL_Float_ToStr(const db::Value &Numero, const QString &Formato,
                                     const db::Value &Default)
{
    if (Numero.isNull())
        return Default;
    // One floating-point placeholder such as "%.2f"; the decimal separator is the comma.
    const QRegularExpression marcador("%(\\d*)\\.?(\\d*)([fgn])");
    const auto encontro = marcador.match(Formato);
    if (!encontro.hasMatch())
        return Formato;
    const int casas = encontro.captured(2).isEmpty() ? 2 : encontro.captured(2).toInt();
    QString numero = encontro.captured(3) == "n"
                         ? localeBrasil().toString(Numero.toDouble(), 'f', casas)
                         : QString::number(Numero.toDouble(), 'f', casas).replace('.', ',');
    const int largura = encontro.captured(1).toInt();
    if (numero.size() < largura)
        numero = QString(largura - numero.size(), ' ') + numero;
    QString resultado = Formato;
    resultado.replace(encontro.capturedStart(), encontro.capturedLength(), numero);
    return resultado;
}

db::Value TGeral::ISNULL_Integer_ToStr(const db::Value &Numero, const db::Value &Default)
{
    return Numero.isNull() ? Default : db::Value(QString::number(Numero.toInt()));
}

db::Value TGeral::RetornaNulo(const db::Value &Valor)
{
    switch (Valor.type()) {
    case db::Type::Integer:
        return Valor.toInt() == 0 ? db::Value() : Valor;
    case db::Type::Float:
        return Valor.toDouble() == 0.0 ? db::Value() : Valor;
    case db::Type::Text: {
        const QString aparado = Valor.toString().trimmed();
        return aparado.isEmpty() ? db::Value() : db::Value(aparado);
    }
    default:
        // Other kinds pass through unchanged rather than losing their value.
        return Valor;
    }
}

db::Value TGeral::ValidaValor(const db::Value &Valor)
{
    if (Valor.type() == db::Type::Decimal)
        return Valor.toDecimal(Valor.get<db::Decimal>()->scale()).units() == 0 ? db::Value() : Valor;
    return RetornaNulo(Valor);
}

QString TGeral::RetornaNumeros(const QString &Texto)
{
    QString digitos;
    for (const QChar c : Texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    return digitos;
}

QString TGeral::RemoveCaractereEsquerda(const QString &conteudo, QChar caractere)
{
    int inicio = 0;
    while (inicio < conteudo.size() && conteudo[inicio] == caractere)
        ++inicio;
    return conteudo.mid(inicio);
}

QString TGeral::CompletaString(const QString &texto, int Qtd, QChar Caractere, bool Direita)
{
    QString resultado = texto;
    if (resultado.size() < Qtd) {
        const QString enchimento(Qtd - resultado.size(), Caractere);
        resultado = Direita ? resultado + enchimento : enchimento + resultado;
    }
    return resultado.left(Qtd);
}

double TGeral::ConverteStrToFloat(const QString &valor)
{
    QString texto = valor;
    texto.remove("R$").remove('.').remove('%');
    texto = texto.trimmed();
    if (texto.isEmpty())
        texto = "0";
    bool ok = false;
    const double numero = localeBrasil().toDouble(texto, &ok);
    if (!ok)
        throw std::invalid_argument(QString("'%1' não é um valor numérico válido").arg(valor).toStdString());
    return numero;
}

QString TGeral::FormataMoeda(double Valor)
{
    // An ordinary blank after the symbol, as the reports print it, where QLocale puts a no-break space.
    const QString numero = localeBrasil().toString(std::fabs(Valor), 'f', 2);
    return (Valor < 0 && numero != "0,00" ? "-R$ " : "R$ ") + numero;
}

QString TGeral::FormataData(const QString &Data, int Dias)
{
    const auto dataHora = leDataHora(Data);
    if (!dataHora)
        throw std::invalid_argument(QString("'%1' não é uma data válida").arg(Data).toStdString());
    return dataHora->date().addDays(Dias).toString("yyyy-MM-dd");
}

QString TGeral::FormataJSON(const QString &TextoJson)
{
    const auto documento = nlohmann::ordered_json::parse(TextoJson.toStdString());
    if (!documento.is_object())
        throw std::invalid_argument("o texto não é um objeto JSON");
    return QString::fromStdString(documento.dump(2));
}

QString TGeral::TrocaCaracterEspecial(const QString &Texto, bool SubstituirCaracteresEspeciais)
{
    QString resultado = Texto;
    for (const auto &[acentuado, simples] : kAcentos)
        resultado.replace(QString::fromUtf16(acentuado), QString::fromUtf16(simples));
    if (SubstituirCaracteresEspeciais) {
        for (const char16_t *c = kEspeciais; *c; ++c)
            resultado.replace(QChar(*c), QChar('_'));
    }
    return resultado;
}

int TGeral::CalcularIdade(const QDate &dataNascimento) const
{
    const QDate hoje = dtServidor.date();
    int idade = hoje.year() - dataNascimento.year();
    if (hoje.month() < dataNascimento.month() ||
        (hoje.month() == dataNascimento.month() && hoje.day() < dataNascimento.day()))
        --idade;
    return idade;
}

int TGeral::IncColor(int MyColor, double Factor)
{
    int resultado = 0;
    for (int deslocamento : {0, 8, 16}) {
        const int componente = (MyColor >> deslocamento) & 0xFF;
        const int novo = std::clamp(int(std::lround(componente + componente * Factor)), 0, 255);
        resultado |= novo << deslocamento;
    }
    return resultado;
}

QString TGeral::Digito(const QString &cod)
{
    int soma = 0;
    for (int i = 0; i < 12 && i < cod.size(); ++i)
        soma += (cod[i].unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return QString::number((10 - soma % 10) % 10);
}

bool TGeral::ValidaData(const QString &Data, bool DataObrigatoria)
{
    if (!DataObrigatoria && semDigitos(Data))
        return true;
    return leDataHora(Data).has_value();
}

bool TGeral::ValidaHora(const QString &Hora, bool HoraObrigatoria)
{
    if (!HoraObrigatoria && semDigitos(Hora))
        return true;
    for (const char *formato : kFormatosHora)
        if (QTime::fromString(Hora.trimmed(), formato).isValid())
            return true;
    return false;
}

bool TGeral::ValidaCPF(const QString &cpf)
{
    if (cpf.size() != 11 || todosIguais(cpf) || !somenteDigitos(cpf))
        return false;
    const int d1 = digitoVerificador(cpf, {10, 9, 8, 7, 6, 5, 4, 3, 2}, 0, false);
    const int d2 = digitoVerificador(cpf, {11, 10, 9, 8, 7, 6, 5, 4, 3}, 2 * d1, false);
    return cpf[9].unicode() - '0' == d1 && cpf[10].unicode() - '0' == d2;
}

bool TGeral::ValidaCNPJ(const QString &cnpj)
{
    if (cnpj.size() != 14 || todosIguais(cnpj) || !somenteDigitos(cnpj))
        return false;
    const int d1 = digitoVerificador(cnpj, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, 0, true);
    const int d2 = digitoVerificador(cnpj, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3}, 2 * d1, true);
    return cnpj[12].unicode() - '0' == d1 && cnpj[13].unicode() - '0' == d2;
}

bool TGeral::ValidaEmail(const QString &email)
{
    static const QRegularExpression padrao("^(?i)[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/"
                                           "=?^_`{|}~-]+)*@(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?"
                                           "\\.)+[a-z]{2,}$");
    return padrao.match(email).hasMatch();
}

bool TGeral::ValidaCelular(const QString &celular)
{
    static const QRegularExpression padrao("^[1-9]{2}9[1-9][0-9]{7}$");
    return !celular.isEmpty() && padrao.match(celular).hasMatch();
}

void TGeral::MontaCbb(const QString &TextoPadrao, const QString &CampoChave, const QString &CampoTexto,
                      QComboBox *CBB, const db::Dataset &QRY)
{
    ItensDoCbb itens(TextoPadrao, CampoChave, CampoTexto, QRY);
    MontaCbb(CBB, itens);
}

TGeral::ItensDoCbb::ItensDoCbb(const QString &TextoPadrao, const QString &CampoChave,
                               const QString &CampoTexto, const db::Dataset &QRY)
{
    itens.reserve(QRY.rowCount() + 1);
    const auto item = [this](const QString &texto, int chave) {
        auto *novo = new QStandardItem(texto);
        novo->setData(chave, Qt::UserRole);
        itens.append(novo);
    };
    if (!TextoPadrao.isEmpty())
        item(TextoPadrao, 0);
    const int texto = QRY.columnIndex(CampoTexto), chave = QRY.columnIndex(CampoChave);
    for (int linha = 0; linha < QRY.rowCount(); ++linha)
        item(QRY.value(linha, texto).toString().trimmed(), int(QRY.value(linha, chave).toInt()));
}

TGeral::ItensDoCbb::~ItensDoCbb()
{
    qDeleteAll(itens);
}

void TGeral::MontaCbb(QComboBox *CBB, ItensDoCbb &Itens)
{
    const QSignalBlocker bloqueio(CBB);
    CBB->clear();
    // The items go into the combo's model at once: one by one, a list of items of a whole group's stock
    // takes seconds.
    const QList<QStandardItem *> itens = std::exchange(Itens.itens, {});
    if (auto *modelo = qobject_cast<QStandardItemModel *>(CBB->model()))
        modelo->invisibleRootItem()->appendRows(itens);
    else
        for (QStandardItem *novo : itens) {
            CBB->addItem(novo->text(), novo->data(Qt::UserRole));
            delete novo;
        }
    CBB->setCurrentIndex(CBB->count() > 0 ? 0 : -1);
}

TGeral::ItensDoClb::ItensDoClb(const QString &CampoChave, const QString &CampoTexto, const db::Dataset &QRY)
    : itens(itensDasLinhas(CampoChave, CampoTexto, QRY, true))
{
}

TGeral::ItensDoClb::~ItensDoClb()
{
    qDeleteAll(itens);
}

void TGeral::MontaClb(QListWidget *CLB, ItensDoClb &Itens)
{
    CLB->clear();
    for (QListWidgetItem *item : std::exchange(Itens.itens, {}))
        CLB->addItem(item);
}

void TGeral::MontaClb(const QString &CampoChave, const QString &CampoTexto, QListWidget *CLB,
                      const db::Dataset &QRY, bool LimpaCheckListAntesAdicionar)
{
    if (LimpaCheckListAntesAdicionar)
        CLB->clear();
    adicionaLinhas(CampoChave, CampoTexto, CLB, QRY, true);
}

void TGeral::MontaCbb(const QString &TextoPadrao, const QString &CampoChave, const QString &CampoTexto,
                      QComboBox *CBB, db::Query &QRY, bool FecharQuery)
{
    QRY.open();
    MontaCbb(TextoPadrao, CampoChave, CampoTexto, CBB, QRY.dataset());
    if (FecharQuery)
        QRY.close();
}

void TGeral::MontaClb(const QString &CampoChave, const QString &CampoTexto, QListWidget *CLB, db::Query &QRY,
                      bool LimpaCheckListAntesAdicionar, bool FecharQuery)
{
    QRY.open();
    MontaClb(CampoChave, CampoTexto, CLB, QRY.dataset(), LimpaCheckListAntesAdicionar);
    if (FecharQuery)
        QRY.close();
}

void TGeral::MontaListBox(const QString &CampoChave, const QString &CampoTexto, QListWidget *LB,
                          const db::Dataset &QRY)
{
    LB->clear();
    adicionaLinhas(CampoChave, CampoTexto, LB, QRY, false);
}

int TGeral::CbbChave(const QComboBox *CBB)
{
    if (CBB->currentIndex() < 0)
        return -1;
    return CBB->currentData(kPapelChave).toInt();
}

QString TGeral::CbbChaveStr(const QComboBox *CBB)
{
    return QString::number(CbbChave(CBB));
}

int TGeral::CbbIndiceDoObjeto(const QComboBox *CBB, int ID)
{
    return CBB->findData(ID, kPapelChave);
}

int TGeral::RetornaIndexComboBox(const QComboBox *CBB, int ItemID)
{
    const int indice = CBB->findData(ItemID, kPapelChave);
    return indice < 0 ? 0 : indice;
}

QString TGeral::ChavesClb(const QListWidget *CLB)
{
    return RetornaValoresCheckList(CLB, 0).value(0);
}

QString TGeral::ChavesLsv(const QTreeWidget *LSV)
{
    QStringList chaves;
    for (int i = 0; i < LSV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LSV->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            chaves << QString::number(item->data(0, kPapelChave).toInt());
    }
    return chaves.join(", ");
}

QStringList TGeral::RetornaValoresCheckList(const QListWidget *clb, int Indice)
{
    QStringList chaves, textos, textosEntreAspas;
    for (int i = std::max(0, Indice); i < clb->count(); ++i) {
        const QListWidgetItem *item = clb->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        chaves << QString::number(item->data(kPapelChave).toInt());
        textos << item->text();
        // Inner quotes are doubled so that the line stays one literal per text.
        textosEntreAspas << "'" + QString(item->text()).replace("'", "''") + "'";
    }
    const bool todosOuNenhum = chaves.isEmpty() || chaves.size() == clb->count();
    return {chaves.join(", "), textos.join(", "), todosOuNenhum ? "1" : "0", textosEntreAspas.join(", ")};
}

QString TGeral::RetornaValoresListView(const QTreeWidget *lsv, int Indice, bool flVerificaSeMarcado,
                                       const QString &Delimitador)
{
    QString resultado;
    for (int i = std::max(0, Indice); i < lsv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lsv->topLevelItem(i);
        if (flVerificaSeMarcado && item->checkState(0) != Qt::Checked)
            continue;
        resultado += Delimitador + QString::number(item->data(0, kPapelChave).toInt());
    }
    return resultado.mid(Delimitador.size());
}

int TGeral::ListView_GetColumnIndex(const QTreeWidget *LSV, const QString &ColumnCaption)
{
    const QTreeWidgetItem *cabecalho = LSV->headerItem();
    for (int coluna = 0; coluna < LSV->columnCount(); ++coluna)
        if (cabecalho->text(coluna) == ColumnCaption)
            return coluna;
    return -1;
}

void TGeral::AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid,
                            int TipoFormato)
{
    static const FormatoColuna formatos[] = {FormatoColuna::Nenhum, FormatoColuna::Numero,
                                             FormatoColuna::Data,   FormatoColuna::DataHora,
                                             FormatoColuna::Hora,   FormatoColuna::SimNao};
    const FormatoColuna formato =
        TipoFormato >= 0 && TipoFormato <= 5 ? formatos[TipoFormato] : FormatoColuna::Nenhum;
    Grid->adicionaColuna({Campo, Titulo, Tamanho, formato});
}

void TGeral::BtnEdit(QLineEdit *Edit, QAbstractButton *Botao)
{
    InstalaBtnEdit(Edit, Botao);
}

bool TGeral::Permitido(int codigo) const
{
    if (codigo == 0)
        return true;
    return contemCodigo(Permissoes, codigo) && !contemCodigo(Negacoes, codigo);
}

void TGeral::DesabilitaOperacoes(QWidget *Form) const
{
    QList<QObject *> marcados;
    coletaMarcados(Form, marcados);
    for (QObject *objeto : marcados)
        if (objeto->property("Tag").toInt() != 0)
            habilita(objeto, false);
    if (Nome == "ACESSO TOTAL" || idUsuario == 0)
        return;
    for (QObject *objeto : marcados) {
        const int codigo = objeto->property("Tag").toInt();
        habilita(objeto, codigo == 0 || contemCodigo(Permissoes, codigo));
        if (codigo != 0 && contemCodigo(Negacoes, codigo))
            habilita(objeto, false);
    }
}

QString TGeral::PastaDeConfiguracao(const QString &NomeDaPasta)
{
    QString base = RetornaPastaEspecialDoWindows(os::kCommonAppData);
    if (base.isEmpty() || !QDir(base).exists())
        base = DiretorioAplicacao();
    return os::withTrailingSeparator(base) + "Rerudovavid/" + NomeDaPasta + "/";
}

QString TGeral::DiretorioAplicacao()
{
    return os::executableFolder();
}

QString TGeral::RetornaPastaEspecialDoWindows(int folder)
{
    return os::specialFolder(folder);
}

QString FormatoDataHoraQt(const QString &formato)
{
    QString resultado;
    QChar anterior;
    for (int i = 0; i < formato.size();) {
        const QChar letra = formato[i].toLower();
        int fim = i;
        while (fim < formato.size() && formato[fim].toLower() == letra)
            ++fim;
        const int tamanho = fim - i;
        if (letra == 'm')
            resultado += QString(tamanho, anterior == 'h' ? 'm' : 'M'); // "m" after an hour means minutes
        else if (letra == 'n')
            resultado += QString(tamanho, 'm');
        else if (letra == 'h')
            resultado += QString(tamanho, 'H');
        else
            resultado += formato.mid(i, tamanho);
        if (letra.isLetter())
            anterior = letra;
        i = fim;
    }
    return resultado;
}

QColor CorParaQColor(int cor)
{
    return QColor(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF);
}

// ---------------------------------------------------------------- version updates

bool TGeral::NumeroDeVersaoDoSistema(QString &Versao1, QString &Versao2, QString &Versao3, QString &Versao4)
{
    return atualizacao::NumeroDeVersaoDoSistema(Versao1, Versao2, Versao3, Versao4);
}

QString TGeral::GetNomeComputador()
{
    return atualizacao::NomeDoComputador();
}

qint64 TGeral::NumeroDaVersao(const QString &Versao1, const QString &Versao2, const QString &Versao3,
                              const QString &Versao4)
{
    return atualizacao::NumeroDaVersao(Versao1, Versao2, Versao3, Versao4);
}

QString TGeral::DestinoDoInstalador(const QString &Pasta, const QString &ArquivoDestino)
{
    return atualizacao::DestinoDoInstalador(Pasta, ArquivoDestino);
}

bool TGeral::InstalaVersao(const QString &Origem1, const QString &Origem2, const QString &ArquivoDestino,
                           const QString &Parametros, const net::Progress &Progresso)
{
    QString pasta = RetornaPastaEspecialDoWindows(os::kLocalAppData);
    if (pasta.isEmpty())
        pasta = DiretorioAplicacao();
    const QString destino = DestinoDoInstalador(pasta, ArquivoDestino);
    const auto baixa = [this](const QString &origem, const QString &arquivo, const net::Progress &progresso) {
        return BaixarArquivo(origem, arquivo, progresso);
    };
    const bool pronto = atualizacao::BaixaInstalador(baixa, Implantacao.certificadoPublicador, Origem1,
                                                     Origem2, destino, Progresso);
    const QStringList argumentos =
        QProcess::splitCommand(Parametros.trimmed())
        << "Login=" + LoginConfirmado
        << "Filial=" + QString::number(LoginConfirmado.isEmpty() ? 0 : idFilialUsuario);
    if (pronto && Interface().iniciaProcesso(QDir::toNativeSeparators(destino), argumentos))
        return true;
    MSG_OK("Não foi possível baixar o arquivo de instalação.\rBaixe da internet e faça a instalação "
           "manualmente.\r\rEndereço: " +
               (EnderecoWebConfigurado(PaginaDeSuporte) ? PaginaDeSuporte : FaltaPortal()),
           true);
    return false;
}
