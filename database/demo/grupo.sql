-- Demo group: one company, two regions, one administrative branch per region and three branches.
INSERT INTO dbo.tbgEmpresa (nmEmpresa, nmFantasia, cdCNPJ, nmPlano, idLogomarca, flDesativado)
VALUES ('SOLVENA ASSISTÊNCIA FAMILIAR LTDA', 'SOLVENA', '48271635000150', 'PLANO SOLVENA FAMÍLIA', 1, 0);
GO
INSERT INTO dbo.tbgRegional (nmRegional)
VALUES ('REGIONAL NORTE'), ('REGIONAL SUL');
GO
INSERT INTO dbo.tbgFilialAdministrativa (nmFilialAdministrativa, idRegional)
SELECT 'ADMINISTRATIVO NORTE', R.idRegional FROM dbo.tbgRegional R WHERE R.nmRegional = 'REGIONAL NORTE';
GO
INSERT INTO dbo.tbgFilialAdministrativa (nmFilialAdministrativa, idRegional)
SELECT 'ADMINISTRATIVO SUL', R.idRegional FROM dbo.tbgRegional R WHERE R.nmRegional = 'REGIONAL SUL';
GO
INSERT INTO dbo.tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa, flDesativada)
SELECT 'FILIAL CENTRO', E.idEmpresa, FA.idRegional, FA.idFilialAdministrativa, 0
FROM dbo.tbgEmpresa E, dbo.tbgFilialAdministrativa FA
WHERE E.nmFantasia = 'SOLVENA' AND FA.nmFilialAdministrativa = 'ADMINISTRATIVO NORTE';
GO
INSERT INTO dbo.tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa, flDesativada)
SELECT 'FILIAL JARDIM AMÉRICA', E.idEmpresa, FA.idRegional, FA.idFilialAdministrativa, 0
FROM dbo.tbgEmpresa E, dbo.tbgFilialAdministrativa FA
WHERE E.nmFantasia = 'SOLVENA' AND FA.nmFilialAdministrativa = 'ADMINISTRATIVO NORTE';
GO
INSERT INTO dbo.tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa, flDesativada)
SELECT 'FILIAL SÃO CRISTÓVÃO', E.idEmpresa, FA.idRegional, FA.idFilialAdministrativa, 0
FROM dbo.tbgEmpresa E, dbo.tbgFilialAdministrativa FA
WHERE E.nmFantasia = 'SOLVENA' AND FA.nmFilialAdministrativa = 'ADMINISTRATIVO SUL';
GO
