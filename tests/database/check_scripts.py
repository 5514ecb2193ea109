#!/usr/bin/env python3
"""Checks the T-SQL scripts of database/ before the embedded engine can run them.

- the load order names every script exactly once, and the folders say which database each runs in;
- every script splits into GO batches, each object file creates the object it is named after, and
  nothing outside the engine's T-SQL subset is used;
- procedures declare what their callers pass, set @Retorno on every path, and write in a transaction
  that an unexpected error rolls back before raising it again;
- a rough copy of the tables, views and demo data on SQLite (python's sqlite3) accepts every script,
  and the statements the login, permissions and services run work on it unchanged (bar hints and
  three-part names, which the copy maps the way the engine will).

Usage: check_scripts.py <database folder>
"""

import pathlib
import re
import sqlite3
import sys
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "database").resolve()
SIBLINGS = ("dbFolha", "dbFlorvia", "dbMONTRIX")
MAIN_DATABASE = "dbRerudovavid"
NOW = "2026-03-10 09:30:00.000"

# Operation codes that the main menu and tool bar carry in their Tag.
MENU_CODES = {
    1025, 1026, 105240006, 1001, 1002, 1011, 10038, 103030021, 1010, 10034, 103030020, 1020, 1021,
    103030010, 10036, 1012, 1014, 1015, 1017, 10025, 1023, 1019, 10037, 107051040, 107051041, 10042,
    1028, 1018, 1016, 1022, 107051004, 1027, 10026, 10027, 10043, 10028, 10029, 10030, 10039, 10041,
    10047, 10040, 10044,
}


# ---------------------------------------------------------------- reading the scripts

def strip_comments(text):
    """Removes -- and /* */ comments, keeping string literals and line breaks."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == "'":
            j = i + 1
            while j < n:
                if text[j] == "'" and (j + 1 >= n or text[j + 1] != "'"):
                    break
                j += 2 if text[j] == "'" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("--", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def blank_strings(code):
    """The code with the contents of string literals blanked, so keywords inside texts don't count."""
    return re.sub(r"'(?:[^']|'')*'", lambda m: "'" + " " * (len(m.group(0)) - 2) + "'", code)


def batches(path):
    """The GO-separated batches of a script, comments removed, with their first line numbers."""
    code = strip_comments(path.read_text(encoding="utf-8"))
    result, current, start = [], [], 1
    for number, line in enumerate(code.split("\n"), 1):
        if re.fullmatch(r"\s*GO\s*", line, re.IGNORECASE):
            result.append((start, "\n".join(current)))
            current, start = [], number + 1
        else:
            current.append(line)
    if "\n".join(current).strip():
        result.append((start, "\n".join(current)))
    return result


def load_order():
    lines = (ROOT / "load-order.txt").read_text(encoding="utf-8").splitlines()
    return [line.strip() for line in lines if line.strip() and not line.strip().startswith("#")]


def object_files(kind):
    return sorted((ROOT / "main" / kind).glob("*.sql"))


def procedure_header(text):
    """Name and parameters of a CREATE PROCEDURE: {lower name: (name, type, has default, output)}."""
    code = strip_comments(text)
    m = re.search(r"CREATE\s+PROCEDURE\s+(?:dbo\.)?(\w+)(.*?)\bAS\b", code, re.IGNORECASE | re.DOTALL)
    params = {}
    for p in re.finditer(r"(@\w+)\s+([\w]+(?:\s*\([^)]*\))?)([^,]*)", m.group(2)):
        rest = p.group(3)
        params[p.group(1).lower()] = (p.group(1), p.group(2), "=" in rest,
                                      re.search(r"\bOUT(PUT)?\b", rest, re.IGNORECASE) is not None)
    return m.group(1), params, code[m.end():]


# ---------------------------------------------------------------- a rough SQLite copy

def to_sqlite(sql, schema=None):
    """Maps a T-SQL statement to SQLite as far as these checks need; `schema` is the sibling whose
    own objects a script creates."""
    s = strip_comments(sql)
    s = re.sub(r"\bWITH\s*\(\s*NOLOCK\s*\)|\(\s*NOLOCK\s*\)", "", s, flags=re.IGNORECASE)
    s = re.sub(r"\bWITH\s*\(\s*(UPDLOCK|HOLDLOCK|ROWLOCK)(\s*,\s*(UPDLOCK|HOLDLOCK|ROWLOCK))*\s*\)", "", s,
               flags=re.IGNORECASE)
    s = re.sub(r"\b" + MAIN_DATABASE + r"\s*\.\s*(dbo)?\s*\.", "", s, flags=re.IGNORECASE)
    s = re.sub(r"\b(" + "|".join(SIBLINGS) + r")\s*\.\s*(dbo)?\s*\.", r"\1.", s, flags=re.IGNORECASE)
    s = re.sub(r"\bdbo\.", "", s, flags=re.IGNORECASE)
    s = re.sub(r"\bINT\s+IDENTITY\s*\(\s*1\s*,\s*1\s*\)", "INTEGER", s, flags=re.IGNORECASE)
    s = re.sub(r"\(\s*MAX\s*\)", "", s, flags=re.IGNORECASE)
    s = re.sub(r"DEFAULT\s*\(\s*GETDATE\(\)\s*\)", "DEFAULT CURRENT_TIMESTAMP", s, flags=re.IGNORECASE)
    s = re.sub(r"\bDATEADD\s*\(\s*(\w+)\s*,", r"dateadd('\1',", s, flags=re.IGNORECASE)
    s = re.sub(r"\bN'", "'", s)
    s = re.sub(r"\b0x([0-9A-Fa-f]+)\b", r"X'\1'", s)  # binary literals
    s = re.sub(r"^\s*SET\s+IDENTITY_INSERT\s+[\w.]+\s+(ON|OFF)\s*;?\s*$", "", s,
               flags=re.IGNORECASE | re.MULTILINE)  # SQLite takes explicit keys as they come
    s = re.sub(r"\bISNULL\s*\(", "ifnull(", s, flags=re.IGNORECASE)  # ISNULL is an operator on SQLite
    top = re.match(r"\s*SELECT\s+TOP\s*\(?\s*(\d+)\s*\)?\s(.*)", s, re.IGNORECASE | re.DOTALL)
    if top:
        s = "SELECT " + top.group(2).rstrip().rstrip(";") + " LIMIT " + top.group(1)
    if schema:
        s = re.sub(r"\bCREATE\s+(TABLE|VIEW)\s+(\w+)", r"CREATE \1 " + schema + r".\2", s,
                   flags=re.IGNORECASE)
        s = re.sub(r"\bCREATE\s+(UNIQUE\s+)?INDEX\s+(\w+)", r"CREATE \1INDEX " + schema + r".\2", s,
                   flags=re.IGNORECASE)
    return s


def format_cpf(cpf):
    if cpf is None:
        return None
    cpf = cpf.strip()
    return cpf if len(cpf) != 11 else f"{cpf[:3]}.{cpf[3:6]}.{cpf[6:9]}-{cpf[9:]}"


def open_copy():
    db = sqlite3.connect(":memory:")
    for name in SIBLINGS:
        db.execute(f"ATTACH DATABASE ':memory:' AS {name}")
    db.execute("PRAGMA foreign_keys = ON")
    db.create_function("getdate", 0, lambda: NOW)
    db.create_function("formatarCPF", 1, format_cpf)
    db.create_function("dateadd", 3, lambda part, n, d: d)  # enough for statements that only parse
    return db


def build_copy(with_demo=True):
    """Loads the tables, views and (optionally) the demo data; returns the connection and the views
    that, crossing databases, had to become temporary views on SQLite."""
    db, crossing = open_copy(), []
    for entry in load_order():
        folder = entry.split("/")[0]
        if folder == "demo" and not with_demo:
            continue
        if "/functions/" in entry or "/procedures/" in entry:
            continue
        schema = folder if folder in SIBLINGS else None
        for line, batch in batches(ROOT / entry):
            sql = to_sqlite(batch, schema)
            try:
                db.executescript(sql)
            except sqlite3.OperationalError as error:
                if "cannot reference objects in database" not in str(error):
                    raise AssertionError(f"{entry}:{line}: {error}") from error
                db.executescript(re.sub(r"\bCREATE\s+VIEW", "CREATE TEMP VIEW", sql, flags=re.I))
                crossing.append(entry)
            except sqlite3.DatabaseError as error:
                raise AssertionError(f"{entry}:{line}: {error}") from error
    return db, crossing


# ---------------------------------------------------------------- the checks

class LoadOrder(unittest.TestCase):
    def test_names_every_script_once_and_only_existing_ones(self):
        listed = load_order()
        on_disk = sorted(str(p.relative_to(ROOT)) for p in ROOT.rglob("*.sql"))
        self.assertEqual([e for e in listed if listed.count(e) > 1], [], "listed twice")
        self.assertEqual(sorted(set(on_disk) - set(listed)), [], "not listed")
        self.assertEqual(sorted(set(listed) - set(on_disk)), [], "listed but missing")
        for entry in listed:
            self.assertIn(entry.split("/")[0], ("main", "demo") + SIBLINGS, entry)

    def test_objects_come_before_their_users(self):
        """Each script mentions only objects whose files come earlier (or itself)."""
        listed = load_order()
        # A name that two databases both define (dbFolha..vwUsuario, vwUsuario) is known from its first file.
        position = {}
        for i, e in enumerate(listed):
            if not e.startswith("demo/"):
                position.setdefault(pathlib.Path(e).stem.lower(), i)
        for i, entry in enumerate(listed):
            code = blank_strings(strip_comments((ROOT / entry).read_text(encoding="utf-8")))
            for word in set(re.findall(r"\b\w+\b", code.lower())):
                if word in position and position[word] > i:
                    self.fail(f"{entry} uses {word}, loaded later")


class Batches(unittest.TestCase):
    KINDS = {"tables": "TABLE", "views": "VIEW", "functions": "FUNCTION", "procedures": "PROCEDURE"}
    FORBIDDEN = {
        "common table expression": r"(^|;)\s*WITH\s+\w+\s*(\([^)]*\))?\s*AS\s*\(",
        "APPLY": r"\b(CROSS|OUTER)\s+APPLY\b",
        "MERGE": r"\bMERGE\b",
        "OUTPUT clause": r"\bOUTPUT\s+(INSERTED|DELETED)\b",
        "cursor": r"\bCURSOR\b",
        "USE": r"(^|;)\s*USE\s+\w+",
        "CHECK constraint": r"\bCHECK\s*\(",
    }

    def test_every_script_is_a_list_of_go_batches(self):
        for entry in load_order():
            text = (ROOT / entry).read_text(encoding="utf-8")
            lines = [l for l in strip_comments(text).splitlines() if l.strip()]
            self.assertRegex(lines[-1], r"(?i)^\s*GO\s*$", f"{entry} must end with GO")
            for line, batch in batches(ROOT / entry):
                code = blank_strings(batch)
                self.assertTrue(code.strip(), f"{entry}:{line}: empty batch")
                self.assertEqual(code.count("("), code.count(")"), f"{entry}:{line}: parentheses")
                self.assertEqual(code.count("'") % 2, 0, f"{entry}:{line}: open string")

    def test_object_files_create_the_object_they_are_named_after(self):
        for folder, kind in self.KINDS.items():
            for path in object_files(folder):
                found = batches(path)
                first = found[0][1]
                self.assertRegex(first, rf"(?is)^\s*CREATE\s+{kind}\s+dbo\.{path.stem}\b", path.name)
                self.assertEqual(len(re.findall(r"(?i)\bCREATE\s+(TABLE|VIEW|FUNCTION|PROCEDURE)\b",
                                                blank_strings(first))), 1, path.name)
                for line, batch in found[1:]:
                    self.assertEqual(kind, "TABLE", f"{path.name}:{line}: a {kind} stands alone")
                    self.assertRegex(batch, rf"(?is)^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+\w+\s+ON\s+dbo\.{path.stem}\b",
                                     f"{path.name}:{line}")
        for path in sorted((ROOT / "dbFolha").rglob("*.sql")):
            kind = self.KINDS[path.parent.name]
            self.assertRegex(batches(path)[0][1], rf"(?is)^\s*CREATE\s+{kind}\s+dbo\.{path.stem}\b", path.name)

    def test_only_the_engine_subset_is_used(self):
        for entry in load_order():
            code = blank_strings(strip_comments((ROOT / entry).read_text(encoding="utf-8")))
            for construct, pattern in self.FORBIDDEN.items():
                self.assertIsNone(re.search(pattern, code, re.IGNORECASE | re.MULTILINE),
                                  f"{entry}: {construct}")

    def test_no_password_digest_is_built_in(self):
        for entry in load_order():
            text = (ROOT / entry).read_text(encoding="utf-8")
            self.assertIsNone(re.search(r"'[0-9A-Fa-f]{32}'", text), f"{entry}: a digest literal")
            self.assertIsNone(re.search(r"(?i)\bdsSenha\s*=\s*'", text), f"{entry}: a password")


# How the program calls the procedures: the arguments it passes (the return value is not passed).
PERSON = ["@nmPessoa", "@flPessoaFisica", "@cdTelefones", "@dsEmail", "@dtNascimento", "@dtFalecimento",
                 "@cdCPF", "@cdRG", "@idEstadoCivil", "@idProfissao", "@idCidadeNascimento", "@idReligiao",
                 "@dsApelido", "@idTipoAposentadoria", "@cdFoneSMS", "@dsNomeSocial", "@idGenero", "@Retorno"]
LAST_WISHES = ["@idPessoa", "@dtRegistro", "@dtAviso", "@nmPessoaAvisada", "@dsMusica", "@dsRoupa", "@dsCemiterio",
               "@dsPessoaVelorio", "@dsPadre", "@dsFlores", "@dsMensagem", "@dsVelorio", "@dsOracao", "@dsOutros",
               "@Retorno"]
PROCEDURE_CALLS = {
    "SPIsegConexao": ["@idPessoa", "@nmLogin", "@nmSistema", "@nnVersao"],
    "SPUsegUsuario_idFilial": ["@idPessoa", "@idFilial", "@Retorno"],
    "SPUsegUsuarioAlteracaoSenha": ["@idPessoa", "@dtVencimentoSenha", "@dsSenha", "@Retorno"],
    "SPItbgRegiao": ["@idRegiao", "@nmRegiao", "@flSistema", "@Retorno"],
    "SPUtbgRegiao": ["@idRegiao", "@nmRegiao", "@flSistema", "@Retorno"],
    "SPDtbgRegiao": ["@idRegiao", "@Retorno"],
    "SPItbgEstado2": ["@idEstado", "@nmEstado", "@sgEstado", "@flHomologado", "@idRegiao", "@Retorno"],
    "SPUtbgEstado2": ["@idEstado", "@nmEstado", "@sgEstado", "@flHomologado", "@idRegiao", "@Retorno"],
    "SPDtbgEstado": ["@idEstado", "@Retorno"],
    "SPItbgCidade2": ["@idCidade", "@nmCidade", "@idEstado", "@flHomologado", "@Retorno"],
    "SPUtbgCidade2": ["@idCidade", "@nmCidade", "@idEstado", "@flHomologado", "@Retorno"],
    "SPDtbgCidade": ["@idCidade", "@Retorno"],
    "SPItbgDistrito": ["@idDistrito", "@nmDistrito", "@idCidade", "@flHomologado", "@Retorno"],
    "SPUtbgDistrito": ["@idDistrito", "@nmDistrito", "@idCidade", "@flHomologado", "@Retorno"],
    "SPDtbgDistrito": ["@idDistrito", "@Retorno"],
    "SPItbgBairro": ["@idBairro", "@nmBairro", "@idCidade", "@flHomologado", "@Retorno"],
    "SPUtbgBairro": ["@idBairro", "@nmBairro", "@idCidade", "@flHomologado", "@Retorno"],
    "SPDtbgBairro": ["@idBairro", "@Retorno"],
    "SPItbgLogradouro3": ["@idLogradouro", "@nmLogradouro", "@cdCEP", "@idBairro", "@flHomologado",
                          "@nmLoginConectado", "@idDistrito", "@Retorno"],
    "SPUtbgLogradouro3": ["@idLogradouro", "@nmLogradouro", "@cdCEP", "@idBairro", "@flHomologado",
                          "@nmLoginConectado", "@idDistrito", "@Retorno"],
    "SPDtbgLogradouro2": ["@idLogradouro", "@nmLoginConectado", "@Retorno"],
    "SPIslvMovLocacao2": ["@idMovimento", "@qtMovimento", "@vlMovimento", "@idItemLocal", "@idUsuario", "@idLocacao",
                          "@cdLocacao", "@dtLocacao", "@vlCobrado", "@dtValidade", "@dtPrevisaoDevolucao",
                          "@idContrato", "@idPessoaSolicitante", "@idLogradouroSolicitante",
                          "@nnEnderecoSolicitante", "@dsComplementoEndSolicitante", "@dsObs", "@cpfSolicitante",
                          "@rgSolicitante", "@cdTelefoneSolicitante", "@idFilial", "@idPessoaUtiliza", "@idReserva",
                          "@dsEmailSolicitante", "@dtNascimentoSolicitante", "@dsFoneSMSSolicitante",
                          "@nmUsuarioConectado", "@dsPontoRefEndSolicitante", "@Retorno"],
    "SPUslvMovLocacao2": ["@idLocacao", "@idMovimentoNovo", "@qtMovimento", "@vlMovimento", "@idItemLocal",
                          "@cdLocacao", "@dtLocacao", "@dtValidade", "@dtPrevisaoDevolucao", "@idContrato",
                          "@idPessoaSolicitante", "@idLogradouroSolicitante", "@nnEnderecoSolicitante",
                          "@dsComplementoEndSolicitante", "@dsObs", "@cpfSolicitante", "@rgSolicitante",
                          "@cdTelefoneSolicitante", "@idPessoaUtiliza", "@idUsuario", "@dsPontoRefEndSolicitante",
                          "@Retorno"],
    "spGeraFaturaLocacao": ["@idFatura", "@idLocacao", "@qtFaturas", "@Bonus", "@vlParcela", "@dtVencimento",
                            "@nmLoginConectado", "@idFilialBaixa", "@idPessoaBaixa", "@Retorno"],
    "SPUslvLocacaoRenovacao": ["@idLocacao", "@qtdRenovacoes", "@Retorno"],
    "SPIslvHistorico": ["@idHistorico", "@idUsuario", "@idLocacao", "@idVenda", "@dsHistorico", "@Retorno"],
    "SPItbgEstadoCivil": ["@idEstadoCivil", "@dsEstadoCivil", "@Retorno"],
    "SPUtbgEstadoCivil": ["@idEstadoCivil", "@dsEstadoCivil", "@Retorno"],
    "SPDtbgEstadoCivil": ["@idEstadoCivil", "@Retorno"],
    "SPItbgProfissao": ["@idProfissao", "@nmProfissao", "@flAposentado", "@Retorno"],
    "SPUtbgProfissao": ["@idProfissao", "@nmProfissao", "@flAposentado", "@Retorno"],
    "SPDtbgProfissao": ["@idProfissao", "@Retorno"],
    "SPItbgReligiao": ["@idReligiao", "@nmReligiao", "@dsCerimonial", "@Retorno"],
    "SPUtbgReligiao": ["@idReligiao", "@nmReligiao", "@dsCerimonial", "@Retorno"],
    "SPDtbgReligiao": ["@idReligiao", "@Retorno"],
    "SPItbgTipoAposentadoria": ["@nmTipoAposentadoria", "@flGeraBeneficio", "@idTipoAposentadoria", "@Retorno"],
    "SPUtbgTipoAposentadoria": ["@idTipoAposentadoria", "@nmTipoAposentadoria", "@flGeraBeneficio", "@Retorno"],
    "SPDtbgTipoAposentadoria": ["@idTipoAposentadoria", "@Retorno"],
    "SPNItbgPessoaFisica4": ["@idPessoa"] + PERSON,
    "SPNUtbgPessoaFisica4": ["@idPessoa", "@nmUsuarioConectado"] + PERSON,
    "SPNDtbgPessoaFisica": ["@idPessoa", "@Retorno"],
    "SPItbgUltimoDesejo": LAST_WISHES,
    "SPUtbgUltimoDesejo": LAST_WISHES,
    "SPITbgPagamento": ["@idPagamento", "@dtPagamento", "@vlPagamento", "@idUsuario", "@Retorno"],
    "SPItbgPagamentoDoc3": ["@idPagamentoDoc", "@idPagamento", "@idFormaPagamento", "@vlPagamento", "@dsObservacoes",
                            "@idBancoDeposito", "@dtDeposito", "@nmDepositante", "@cdAUT", "@cd4DigitosCartao",
                            "@Retorno"],
    "SPITbgFaturaPagamento": ["@idFatura", "@idPagamento", "@Retorno"],
    "SPUcntFatura": ["@idFatura", "@idContrato", "@cdReferencia", "@dtVencimento", "@dtPago", "@vlFatura",
                     "@vlDesconto", "@vlPago", "@flPlano", "@idAcordo", "@idPessoaBaixa", "@idFilialBaixa",
                     "@idTipoFatura", "@nmLoginConectado", "@Retorno"],
    "SPNcntEstorno": ["@idEstorno", "@dtEstorno", "@dsComentario", "@idAutorizado", "@idFatura",
                      "@nmLoginConectado", "@Retorno"],
    "SPDTbgPagamentoDoc": ["@idPagamentoDoc", "@Retorno"],
    "SPDTbgFaturaPagamento": ["@idFatura", "@idPagamento", "@Retorno"],
    "SPDTbgPagamento": ["@idPagamento", "@Retorno"],
    "SPDcntFatura": ["@idFatura", "@nmLoginConectado", "@Retorno"],
    "SPestItemParcela": ["@idParcelamento", "@idItem", "@qtdParcela", "@vlTotal", "@Retorno"],
    "SPDslvLocacao": ["@idLocacao", "@nmLoginConectado", "@Retorno"],
    "SPDslvLocacao2": ["@idLocacao", "@nmLoginConectado", "@Retorno"],
    "SPIslvSolicitacao": ["@idSolicitacao", "@idUsuarioSolicita", "@dtSolicitacao", "@dsMotivo", "@idLocacao",
                          "@idVenda", "@Retorno"],
    "SPIslvHistoricoCobranca2": ["@dtHistoricoCobranca", "@dsHistoricoCobranca", "@idLocacao", "@idVenda",
                                 "@idUsuario", "@Retorno"],
    "SPLiberaLocacao": ["@idLocacao", "@Retorno"],
    "SPIslvReserva3": ["@idReserva", "@cdReserva", "@dtReserva", "@dtAvisada", "@idItemLocal", "@qtItem",
                       "@idContrato", "@idPessoaReserva", "@idLogradouro", "@nnEndereco", "@dsComplemento",
                       "@dsTelefone", "@dsObservacao", "@idUsuarioReserva", "@cdStatus", "@cpfSolicitante",
                       "@rgSolicitante", "@idFilial", "@idTipoReserva", "@qtdMesesLocacao", "@Retorno"],
    "SPUslvReserva3": ["@idReserva", "@cdReserva", "@dtReserva", "@dtAvisada", "@idItemLocal", "@qtItem",
                       "@idContrato", "@idPessoaReserva", "@idLogradouro", "@nnEndereco", "@dsComplemento",
                       "@dsTelefone", "@dsObservacao", "@idUsuarioReserva", "@cdStatus", "@cpfSolicitante",
                       "@rgSolicitante", "@idFilial", "@idTipoReserva", "@qtdMesesLocacao", "@Retorno"],
    "SPDslvReserva": ["@idReserva", "@Retorno"],
    "SPUslvCancelaReserva": ["@idReserva", "@Retorno"],
    "SPIslvMovLocacaoReserva": ["@idReserva", "@idUsuario", "@idFilial", "@idLocacao", "@cdLocacao", "@Retorno"],
    "SPIslvMovVendaReserva": ["@idReserva", "@idUsuario", "@idFilial", "@idVenda", "@cdVenda", "@Retorno"],
    "SPUslvSolicitacao": ["@idSolicitacao", "@idStatus", "@idUsuarioAtende", "@dtAtendida", "@dsAtendimento",
                          "@Retorno"],
    "SPIfinPedidoPagarMe": ["@idPedido", "@cdPedido", "@dtPedido", "@dsStatus", "@idFatura", "@dsLinkPagamento",
                            "@dsJsonEnvio", "@dsJsonRetorno", "@idUsuario", "@flAmbienteDeProducao", "@Retorno"],
}


class Procedures(unittest.TestCase):
    def test_callers_arguments_match_the_declared_parameters(self):
        declared = {p.stem: procedure_header(p.read_text(encoding="utf-8"))[1] for p in object_files("procedures")}
        for name, arguments in PROCEDURE_CALLS.items():
            self.assertIn(name, declared)
            params = declared[name]
            passed = {a.lower() for a in arguments}
            self.assertEqual(sorted(passed - set(params)), [], f"{name}: undeclared arguments")
            missing = [p[0] for key, p in params.items() if key not in passed and not p[2]]
            self.assertEqual(missing, [], f"{name}: parameters without default that callers omit")
            self.assertTrue(params["@retorno"][3], f"{name}: @Retorno must be OUTPUT")
            self.assertTrue(params["@retorno"][2], f"{name}: @Retorno needs a default for return-value callers")

    def test_retorno_is_set_on_every_path_and_writes_roll_back_and_rethrow(self):
        for path in object_files("procedures"):
            _, _, body = procedure_header(path.read_text(encoding="utf-8"))
            code = blank_strings(body)
            statements = [s.strip() for s in re.split(r";|\bBEGIN\b|\bEND\b", code) if s.strip()]
            self.assertRegex(statements[0], r"(?i)^SET\s+NOCOUNT\s+ON$", path.name)
            self.assertRegex(statements[1], r"(?i)^SET\s+@Retorno\s*=", path.name)
            for ret in re.findall(r"(?i)\bRETURN\b[^;\n]*", code):
                self.assertRegex(ret, r"(?i)^RETURN\s+@Retorno\s*$", f"{path.name}: {ret}")
            for error in re.finditer(r"(?i)\bRAISERROR\b", code):
                before = code[:error.start()]
                self.assertRegex(before[before.rfind("BEGIN"):], r"(?i)SET\s+@Retorno\s*=\s*-1",
                                 f"{path.name}: RAISERROR without @Retorno = -1")
            writes = re.search(r"(?i)\b(INSERT|UPDATE|DELETE)\b", code)
            if writes:
                self.assertRegex(code, r"(?is)BEGIN\s+TRY\s.*BEGIN\s+TRAN\b.*COMMIT\s+TRAN\b.*END\s+TRY", path.name)
                catch = re.search(r"(?is)BEGIN\s+CATCH(.*?)END\s+CATCH", code)
                self.assertIsNotNone(catch, path.name)
                self.assertRegex(catch.group(1), r"(?i)IF\s+@@TRANCOUNT\s*>\s*0\s+ROLLBACK\s+TRAN", path.name)
                # an unexpected error reaches the caller with its own number and text
                self.assertRegex(catch.group(1), r"(?i)\bTHROW\s*;\s*$", path.name)

    def test_statements_in_the_bodies_fit_the_tables(self):
        db, _ = build_copy(with_demo=False)
        for path in object_files("procedures"):
            _, params, body = procedure_header(path.read_text(encoding="utf-8"))
            code = strip_comments(body)
            # Variables the body declares stand beside the parameters.
            known = set(params) | {"@" + v.lower() for v in re.findall(r"(?i)\bDECLARE\s+@(\w+)", code)}
            found = [m.group(0) for m in re.finditer(r"(?is)\b(INSERT\s+INTO|UPDATE|DELETE\s+FROM)\b[^;]*", code)]
            found += ["SELECT EXISTS (" + e + ")" for e in balanced_after(code, r"(?i)\bEXISTS\s*\(")]
            self.assertTrue(found, path.name)
            for sql in found:
                names = set(re.findall(r"@(\w+)", sql))
                for n in names:
                    self.assertIn("@" + n.lower(), known, f"{path.name}: @{n} is not a parameter or variable")
                db.execute("SAVEPOINT probe")
                try:
                    db.execute(to_sqlite(sql), {n: None for n in names})
                except sqlite3.IntegrityError:
                    pass  # the statement fits; the Null probe values only break a NOT NULL constraint
                except sqlite3.DatabaseError as error:
                    self.fail(f"{path.name}: {error}\n{sql}")
                finally:
                    db.execute("ROLLBACK TO probe")


def balanced_after(code, opening):
    """The texts inside the parentheses that follow each match of `opening` (which ends in '(')."""
    for m in re.finditer(opening, code):
        depth, i = 1, m.end()
        while depth:
            depth += {"(": 1, ")": -1}.get(code[i], 0)
            i += 1
        yield code[m.end():i - 1]


# ---------------------------------------------------------------- the program's statements

USER_ROW = """
select P.idPessoa, P.nmPessoa, U.dtInativo, U.dtVencimentoSenha, F.idFilialAdministrativa, U.idFilial,
       U.nmLogin, U.dsSenha, U.flBurlaLimiteHorarioExpediente, U.idDepartamento, F.nmFilial,
       ISNULL(dbo.formatarCPF(P.cdCPF), '') cdCPF, FL.idFuncionario, FL.idCargo, FL.idCargoNivel,
       FL.flExigeHorarioExpediente, FL.idHorarioDeTrabalho,
       (select vlBoolean from cntParametro With(NoLock) where idParametro = 8915) flExigeFuncionario
from segUsuario U With(NoLock)
left join (select idFuncionario, idCarreira, idCargo, idCargoNivel, flExigeHorarioExpediente, idUsuario,
                  idHorarioDeTrabalho
           from dbFolha..vwUltimaCarreiraFuncionario With(NoLock)) FL on FL.idUsuario = U.idPessoa
inner join vwPessoa P With(NoLock) on P.idPessoa = U.idPessoa
inner join tbgFilial F With(NoLock) on F.idFilial = U.idFilial
where U.nmLogin = :nmLogin"""

PERMISSIONS = """
Select O.cdOperacao, G.flExclusao
From SegUsuario U With(NoLock), SegUsuarioGrupo UG With(NoLock), SegGrupo G With(NoLock),
     SegOperacaoGrupo OG With(NoLock), SegOperacao O With(NoLock)
Where UG.idPessoa = U.idPessoa And UG.idGrupo = G.idGrupo And OG.idGrupo = G.idGrupo
  And OG.idOperacao = O.idOperacao And U.idPessoa = :idPessoa"""

BRANCHES = """
Select F.idFilial, F.nmFilial, U.idFilial idFilialAtual, E.nmFantasia
From tbgFilial F With(NoLock)
Inner Join segVisibilidadeFilial VF With(NoLock) On VF.idFilial = F.idFilial
Inner Join segUsuario U With(NoLock) On U.idPessoa = VF.idUsuario
Inner Join tbgEmpresa E With(NoLock) On E.idEmpresa = F.idEmpresa
Where U.nmLogin = :Login And ISNULL(flDesativada, 0) = 0
Order By F.nmFilial"""

# Statements that only have to run (name, text, parameters).
STATEMENTS = [
    ("server time", "Select GetDate() Data ", {}),
    ("users exist", "select count(*) QTD from SegUsuario (NoLock) ", {}),
    ("vacation return", "Select TOP 1 * From vwUsuarioDesativadoFerias With(NoLock) "
     "Where flInativo = 0 And nmLogin = :nmLogin Order By idFerias Desc", {"nmLogin": "admin"}),
    ("reactivate user", "Update segUsuario Set dtInativo = Null Where idPessoa = :idPessoa", {"idPessoa": 1}),
    ("vacation done", "Update dbFolha..folFerias Set flInativo = 1 Where idFerias = :idFerias", {"idFerias": 1}),
    ("refused attempt", "Update segUsuario Set dtTentativaLogin = :T Where idPessoa = :idPessoa",
     {"T": NOW, "idPessoa": 1}),
    ("access stamp", "Update segUsuario Set dtUltimoAcesso = :T Where idPessoa = :idPessoa",
     {"T": NOW, "idPessoa": 1}),
    ("working hours", "Select H.* From tbgHorarioDeTrabalho H With(NoLock) "
     "Inner Join dbFolha..folFuncionario F With(NoLock) On F.idHorarioDeTrabalho = H.idHorarioDeTrabalho "
     "Where F.idFuncionario = :idFuncionario", {"idFuncionario": 1}),
    ("login pictures", "Select idImagem, imgLogin, nmFantasiaEmpresa From segImagemSistemas With(NoLock) "
     "Order By nmFantasiaEmpresa", {}),
    ("main picture", "Select imgPrincipal, cdCorLabels, nmFantasiaEmpresa From segImagemSistemas With(NoLock) "
     "Where dtInicio <= GetDate() And DateAdd(Day, 1, dtFim) >= GetDate() "
     "And nmFantasiaEmpresa In (:nmFantasia, '-- TODAS AS EMPRESAS --')", {"nmFantasia": "SOLVENA"}),
    ("user key", "Select idPessoa From segUsuario With(NoLock) Where nmLogin = :nmLogin", {"nmLogin": "admin"}),
    ("user row for the password change", "Select * From segUsuario With(NoLock) Where idPessoa = :idPessoa",
     {"idPessoa": 1}),
    ("use-time limit", "Select vlInteger From cntParametro With(NoLock) Where idParametro = 9239", {}),
]

COMPANY_LOOKUP = """Select E.{} From tbgFilial F With(NoLock)
Inner Join tbgEmpresa E With(NoLock) On E.idEmpresa = F.idEmpresa
Where F.idFilial = :idFilial And E.flDesativado = 0"""


class ProgramStatements(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db, cls.crossing = build_copy()
        cls.db.row_factory = sqlite3.Row

    def rows(self, sql, params=None):
        return self.db.execute(to_sqlite(sql), params or {}).fetchall()

    def login_key(self, login):
        return self.rows("Select idPessoa From segUsuario With(NoLock) Where nmLogin = :nmLogin",
                         {"nmLogin": login})[0][0]

    def test_statements_run_unchanged(self):
        self.db.execute("SAVEPOINT probe")
        try:
            for name, sql, params in STATEMENTS:
                with self.subTest(name):
                    self.rows(sql, params)
        finally:
            self.db.execute("ROLLBACK TO probe")

    def test_administrator_is_granted_every_menu_code_and_denied_none(self):
        found = self.rows(PERMISSIONS, {"idPessoa": self.login_key("admin")})
        granted = {r["cdOperacao"] for r in found if r["flExclusao"] == 0}
        self.assertEqual(MENU_CODES - granted, set())
        self.assertEqual([r["cdOperacao"] for r in found if r["flExclusao"] != 0], [])

    def test_attendant_has_a_code_both_granted_and_denied(self):
        found = self.rows(PERMISSIONS, {"idPessoa": self.login_key("rafael.barbosa")})
        self.assertIn((1020, 0), [tuple(r) for r in found])
        self.assertIn((1020, 1), [tuple(r) for r in found])

    def test_branch_list_of_the_login(self):
        admin = self.rows(BRANCHES, {"Login": "admin"})
        self.assertEqual(len(admin), 3)
        self.assertEqual({r["nmFantasia"] for r in admin}, {"SOLVENA"})
        self.assertEqual(len({r["idFilialAtual"] for r in admin}), 1)
        attendant = self.rows(BRANCHES, {"Login": "rafael.barbosa"})
        self.assertEqual([r["nmFilial"] for r in attendant], ["FILIAL SÃO CRISTÓVÃO"])

    def test_user_row_of_the_login(self):
        for login, job in (("admin", 12), ("rafael.barbosa", 31)):
            with self.subTest(login):
                found = self.rows(USER_ROW, {"nmLogin": login})
                self.assertEqual(len(found), 1)
                row = found[0]
                self.assertIsNone(row["dsSenha"])  # set by the program at the first start
                self.assertEqual(row["flExigeFuncionario"], 1)
                self.assertEqual(row["idCargo"], job)  # the latest career record
                self.assertIsNotNone(row["idHorarioDeTrabalho"])
                self.assertEqual(len(row["cdCPF"]), 14)

    def test_user_linked_to_two_current_employees_gets_one_row(self):
        self.db.execute("SAVEPOINT probe")
        try:
            self.db.execute("INSERT INTO dbFolha.folFuncionario (nmFuncionario, idUsuario, dtAdmissao) "
                            "VALUES ('SEGUNDO VINCULO', ?, ?)", (self.login_key("admin"), NOW))
            self.assertEqual(len(self.rows(USER_ROW, {"nmLogin": "admin"})), 1)
        finally:
            self.db.execute("ROLLBACK TO probe")

    def test_latest_career_is_the_latest_start_not_the_latest_entry(self):
        self.db.execute("SAVEPOINT probe")
        try:
            self.db.execute("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, dtInicio) "
                            "SELECT idFuncionario, 77, '2015-06-01 00:00:00.000' FROM dbFolha.folFuncionario "
                            "WHERE idUsuario = ?", (self.login_key("admin"),))
            self.assertEqual(self.rows(USER_ROW, {"nmLogin": "admin"})[0]["idCargo"], 12)
        finally:
            self.db.execute("ROLLBACK TO probe")

    def test_pending_vacation_is_found_for_its_login(self):
        self.db.execute("SAVEPOINT probe")
        try:
            self.db.execute("UPDATE dbFolha.folFerias SET flInativo = 0")
            found = self.rows(STATEMENTS[2][1], {"nmLogin": "rafael.barbosa"})
            self.assertEqual([r["idPessoa"] for r in found], [self.login_key("rafael.barbosa")])
            self.assertEqual(self.rows(STATEMENTS[2][1], {"nmLogin": "admin"}), [])
        finally:
            self.db.execute("ROLLBACK TO probe")

    def test_parameters_read_by_name_and_key(self):
        for name, value in (("SENHA - Nivel de Complexidade", 2), ("SENHA - Tamanho Minimo", 6)):
            sql = f"Select vlinteger From {MAIN_DATABASE}..cntParametro With(NoLock) Where nmParametro = '{name}'"
            self.assertEqual(self.rows(sql)[0][0], value, name)
        self.assertEqual(self.rows(STATEMENTS[-1][1])[0][0], 30)

    def test_company_lookups_of_a_branch(self):
        branch = self.rows("Select idFilial From tbgFilial Where nmFilial = 'FILIAL CENTRO'")[0][0]
        values = {c: self.rows(COMPANY_LOOKUP.format(c), {"idFilial": branch})[0][0]
                  for c in ("idLogomarca", "nmPlano", "nmFantasia")}
        self.assertEqual(values, {"idLogomarca": 1, "nmPlano": "PLANO SOLVENA FAMÍLIA", "nmFantasia": "SOLVENA"})
        self.assertEqual(self.rows(COMPANY_LOOKUP.format("nmFantasia"), {"idFilial": -1}), [])

    def test_views_crossing_databases_are_the_expected_ones(self):
        # SQLite keeps such views out of a file's own schema: the engine must create them per connection.
        self.assertEqual(self.crossing, ["main/views/vwUsuarioDesativadoFerias.sql"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
