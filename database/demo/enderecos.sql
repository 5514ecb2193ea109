-- Demo geography: the five regions and the 27 states of Brazil (fixed by the system), and two cities of
-- Goiás with a few neighbourhoods, a district and their streets.
INSERT INTO dbo.tbgRegiao (nmRegiao, flSistema)
VALUES ('NORTE', 1), ('NORDESTE', 1), ('CENTRO-OESTE', 1), ('SUDESTE', 1), ('SUL', 1);
GO
INSERT INTO dbo.tbgEstado (nmEstado, sgEstado, idRegiao, flHomologado)
SELECT E.nmEstado, E.sgEstado, R.idRegiao, 1
FROM (SELECT 'ACRE' AS nmEstado, 'AC' AS sgEstado, 'NORTE' AS nmRegiao
      UNION ALL SELECT 'AMAPÁ', 'AP', 'NORTE'
      UNION ALL SELECT 'AMAZONAS', 'AM', 'NORTE'
      UNION ALL SELECT 'PARÁ', 'PA', 'NORTE'
      UNION ALL SELECT 'RONDÔNIA', 'RO', 'NORTE'
      UNION ALL SELECT 'RORAIMA', 'RR', 'NORTE'
      UNION ALL SELECT 'TOCANTINS', 'TO', 'NORTE'
      UNION ALL SELECT 'ALAGOAS', 'AL', 'NORDESTE'
      UNION ALL SELECT 'BAHIA', 'BA', 'NORDESTE'
      UNION ALL SELECT 'CEARÁ', 'CE', 'NORDESTE'
      UNION ALL SELECT 'MARANHÃO', 'MA', 'NORDESTE'
      UNION ALL SELECT 'PARAÍBA', 'PB', 'NORDESTE'
      UNION ALL SELECT 'PERNAMBUCO', 'PE', 'NORDESTE'
      UNION ALL SELECT 'PIAUÍ', 'PI', 'NORDESTE'
      UNION ALL SELECT 'RIO GRANDE DO NORTE', 'RN', 'NORDESTE'
      UNION ALL SELECT 'SERGIPE', 'SE', 'NORDESTE'
      UNION ALL SELECT 'DISTRITO FEDERAL', 'DF', 'CENTRO-OESTE'
      UNION ALL SELECT 'GOIÁS', 'GO', 'CENTRO-OESTE'
      UNION ALL SELECT 'MATO GROSSO', 'MT', 'CENTRO-OESTE'
      UNION ALL SELECT 'MATO GROSSO DO SUL', 'MS', 'CENTRO-OESTE'
      UNION ALL SELECT 'ESPÍRITO SANTO', 'ES', 'SUDESTE'
      UNION ALL SELECT 'MINAS GERAIS', 'MG', 'SUDESTE'
      UNION ALL SELECT 'RIO DE JANEIRO', 'RJ', 'SUDESTE'
      UNION ALL SELECT 'SÃO PAULO', 'SP', 'SUDESTE'
      UNION ALL SELECT 'PARANÁ', 'PR', 'SUL'
      UNION ALL SELECT 'RIO GRANDE DO SUL', 'RS', 'SUL'
      UNION ALL SELECT 'SANTA CATARINA', 'SC', 'SUL') E
INNER JOIN dbo.tbgRegiao R ON R.nmRegiao = E.nmRegiao;
GO
INSERT INTO dbo.tbgCidade (nmCidade, idEstado, flHomologado)
SELECT C.nmCidade, E.idEstado, 1
FROM (SELECT 'GOIÂNIA' AS nmCidade UNION ALL SELECT 'ANÁPOLIS') C, dbo.tbgEstado E
WHERE E.sgEstado = 'GO';
GO
INSERT INTO dbo.tbgBairro (nmBairro, idCidade, flHomologado)
SELECT B.nmBairro, C.idCidade, 1
FROM (SELECT 'SETOR BUENO' AS nmBairro, 'GOIÂNIA' AS nmCidade
      UNION ALL SELECT 'SETOR OESTE', 'GOIÂNIA'
      UNION ALL SELECT 'JARDIM AMÉRICA', 'GOIÂNIA'
      UNION ALL SELECT 'CENTRO', 'ANÁPOLIS'
      UNION ALL SELECT 'JUNDIAÍ', 'ANÁPOLIS') B
INNER JOIN dbo.tbgCidade C ON C.nmCidade = B.nmCidade;
GO
INSERT INTO dbo.tbgDistrito (nmDistrito, idCidade, flHomologado)
SELECT 'SOUZÂNIA', C.idCidade, 1 FROM dbo.tbgCidade C WHERE C.nmCidade = 'ANÁPOLIS';
GO
INSERT INTO dbo.tbgLogradouro (nmLogradouro, cdCEP, idBairro, flHomologado)
SELECT L.nmLogradouro, L.cdCEP, B.idBairro, 1
FROM (SELECT 'RUA T-30' AS nmLogradouro, '74215-060' AS cdCEP, 'SETOR BUENO' AS nmBairro, 'GOIÂNIA' AS nmCidade
      UNION ALL SELECT 'AVENIDA REPÚBLICA DO LÍBANO', '74115-030', 'SETOR OESTE', 'GOIÂNIA'
      UNION ALL SELECT 'RUA C-149', '74255-140', 'JARDIM AMÉRICA', 'GOIÂNIA'
      UNION ALL SELECT 'RUA BARÃO DO RIO BRANCO', '75020-030', 'CENTRO', 'ANÁPOLIS'
      UNION ALL SELECT 'AVENIDA GOIÁS', '75110-010', 'JUNDIAÍ', 'ANÁPOLIS') L
INNER JOIN dbo.tbgCidade C ON C.nmCidade = L.nmCidade
INNER JOIN dbo.tbgBairro B ON B.nmBairro = L.nmBairro AND B.idCidade = C.idCidade;
GO
INSERT INTO dbo.tbgLogradouro (nmLogradouro, cdCEP, idDistrito, flHomologado)
SELECT 'RUA PRINCIPAL', '75144-000', D.idDistrito, 1 FROM dbo.tbgDistrito D WHERE D.nmDistrito = 'SOUZÂNIA';
GO
