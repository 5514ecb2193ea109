// The natural-person register over 50,000 people on the embedded database, as a clerk uses it: the
// register opened with its first list, a "Nome" search shown in the grid, and one person shown on the
// data tab with every combo refilled.

#include "bench/Principal.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "registers/ufrmCadPessoaFisica.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPessoas = 50000;

// The demo database with 50,000 more people: 20 first names x 50 surnames x 50 surnames, each with a
// natural part (CPF, RG, birth date and city, marital status, profession, religion).
struct CadastroGrande
{
    TDM dm;
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TLocal> local;

    CadastroGrande()
    {
        db::Connection &c = dm.ADOConnection1;
        db::sqlite::openEmbedded(c);
        db::sqlite::loadDatabase(c, SOLVENA_DATABASE_DIR);
        DM = &dm;
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        for (const char *codigo : {"102022000", "102022001", "102022002", "102022005"})
            local->Permissoes << codigo;
        const QStringList nomes = {"ANA",    "BRUNO", "CARLA", "DANIEL", "ELISA", "FÁBIO",  "GISELE",
                                   "HEITOR", "IARA",  "JOÃO",  "KÁTIA",  "LUÍS",  "MÁRCIA", "NELSON",
                                   "OLÍVIA", "PAULO", "RITA",  "SÉRGIO", "TÂNIA", "VÍTOR"};
        const QStringList sobrenomes = {
            "ALVES",   "ARAÚJO",     "BARBOSA",  "BATISTA",   "CARDOSO",  "CARVALHO", "CASTRO",  "CORREIA",
            "COSTA",   "CUNHA",      "DIAS",     "DUARTE",    "FARIAS",   "FERREIRA", "FREITAS", "GOMES",
            "LIMA",    "LOPES",      "MACHADO",  "MARQUES",   "MARTINS",  "MELO",     "MENDES",  "MONTEIRO",
            "MOREIRA", "NASCIMENTO", "NOGUEIRA", "NUNES",     "OLIVEIRA", "PEREIRA",  "PINTO",   "RAMOS",
            "REIS",    "RIBEIRO",    "ROCHA",    "RODRIGUES", "SANTOS",   "SILVA",    "SOARES",  "SOUSA",
            "SOUZA",   "TEIXEIRA",   "VIANA",    "VIEIRA",    "XAVIER",   "AZEVEDO",  "BEZERRA", "CAMPOS",
            "MOURA",   "PIRES"};
        c.execute("CREATE TABLE bchNome (nome VARCHAR(20))");
        c.execute("CREATE TABLE bchSobrenome (nome VARCHAR(20))");
        for (const QString &nome : nomes)
            c.execute("INSERT INTO bchNome VALUES (:n)", {{"n", nome}});
        for (const QString &nome : sobrenomes)
            c.execute("INSERT INTO bchSobrenome VALUES (:n)", {{"n", nome}});
        c.execute("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones) "
                  "SELECT N.nome + ' ' + S1.nome + ' ' + S2.nome, 1, '(62) 3200-0000' "
                  "FROM bchNome N CROSS JOIN bchSobrenome S1 CROSS JOIN bchSobrenome S2");
        c.execute("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, flMasculino, idGenero, "
                  "idEstadoCivil, idProfissao, idReligiao, idCidadeNascimento) "
                  "SELECT P.idPessoa, RIGHT('00000000000' + CAST(P.idPessoa AS VARCHAR(11)), 11), "
                  "CAST(P.idPessoa AS VARCHAR(20)), DATEADD(DAY, -(P.idPessoa % 30000), '2020-01-01'), "
                  "P.idPessoa % 2, 2 - P.idPessoa % 2, (SELECT MIN(idEstadoCivil) FROM tbgEstadoCivil) + "
                  "P.idPessoa % 5, (SELECT MIN(idProfissao) FROM tbgProfissao) + P.idPessoa % 6, "
                  "(SELECT MIN(idReligiao) FROM tbgReligiao) + P.idPessoa % 4, "
                  "(SELECT MIN(idCidade) FROM tbgCidade) "
                  "FROM tbgPessoa P WHERE NOT EXISTS (SELECT 1 FROM tbgPessoaFisica F WHERE F.idPessoa = "
                  "P.idPessoa) AND P.flPessoaFisica = 1");
    }
};

CadastroGrande &cadastro()
{
    static CadastroGrande grande;
    return grande;
}

void clica(QWidget &form, const char *nome)
{
    form.findChild<QAbstractButton *>(nome)->click();
}

void pesquisa(TfrmCadPessoaFisica &f, const QString &texto)
{
    f.cmbLocalizaPor->setCurrentIndex(0);
    f.EdtTextoLocaliza->setText(texto);
    clica(f, "BtnLocaliza");
}

} // namespace

// The register opened: created, shown and its first 20 people listed.
static void AbrePrimeiraLista(benchmark::State &state)
{
    cadastro();
    int linhas = 0;
    for (auto _ : state) {
        TfrmCadPessoaFisica f;
        f.show();
        linhas = f.dbg->dados().rowCount();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(AbrePrimeiraLista)->Unit(benchmark::kMillisecond);

// A "Nome" search shown in the grid: a first name and surname (about 50 people), a surname (about 2,000).
static void PesquisaPorNome(benchmark::State &state)
{
    cadastro();
    TfrmCadPessoaFisica f;
    f.show();
    const QString texto = state.range(0) == 0 ? "ANA MOREIRA" : "MOREIRA";
    for (auto _ : state)
        pesquisa(f, texto);
    state.counters["linhas"] = f.dbg->dados().rowCount();
}
BENCHMARK(PesquisaPorNome)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One person of the list shown on the data tab: the fields and every combo refilled.
static void MostraUmaPessoa(benchmark::State &state)
{
    cadastro();
    TfrmCadPessoaFisica f;
    f.show();
    pesquisa(f, "JOÃO SILVA");
    const int linhas = f.dbg->dados().rowCount();
    int linha = 0;
    for (auto _ : state) {
        f.dbg->selecionaLinha(linha++ % linhas);
        f.dbg->linhaEscolhida(f.dbg->linhaAtual());
        state.PauseTiming();
        f.PGC->setCurrentWidget(f.tbsLista);
        state.ResumeTiming();
    }
    if (f.PGC->currentWidget() != f.tbsLista || f.EdtNmPessoa->text().isEmpty() ||
        f.cmbEstadoCivil->count() == 0)
        state.SkipWithError("the data tab did not show the person");
    state.counters["cidades"] = f.cmbCidadeNascimento->count();
}
BENCHMARK(MostraUmaPessoa)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::roda<QApplication>(argc, argv, [] {
        Local = nullptr;
        DM = nullptr;
    });
}
