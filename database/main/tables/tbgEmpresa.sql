-- Companies of the group. A deactivated company (flDesativado = 1) gives no logo, plan or trade name.
CREATE TABLE dbo.tbgEmpresa (
    idEmpresa INT IDENTITY(1,1) NOT NULL,
    nmEmpresa VARCHAR(100) NOT NULL,
    nmFantasia VARCHAR(60) NOT NULL,
    nmRazaoSocial VARCHAR(100) NULL,
    cdCNPJ CHAR(14) NULL,
    nmPlano VARCHAR(60) NULL,
    idLogomarca INT NULL,
    flDesativado BIT NOT NULL DEFAULT 0,
    CONSTRAINT PK_tbgEmpresa PRIMARY KEY (idEmpresa)
);
GO
