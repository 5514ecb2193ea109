-- Pictures of the login dialog and the main window, per company trade name
-- ('-- TODAS AS EMPRESAS --' for every company), valid from dtInicio to the end of the day dtFim.
CREATE TABLE dbo.segImagemSistemas (
    idImagem INT IDENTITY(1,1) NOT NULL,
    nmFantasiaEmpresa VARCHAR(60) NOT NULL,
    imgLogin VARBINARY(MAX) NULL,
    imgPrincipal VARBINARY(MAX) NULL,
    cdCorLabels VARCHAR(30) NULL,
    dtInicio DATETIME NOT NULL,
    dtFim DATETIME NOT NULL,
    CONSTRAINT PK_segImagemSistemas PRIMARY KEY (idImagem)
);
GO
