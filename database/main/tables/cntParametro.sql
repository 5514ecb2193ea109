-- System parameters, read by key (idParametro) or by name (nmParametro). Keys are fixed numbers
-- that the program knows, so they are not generated.
CREATE TABLE dbo.cntParametro (
    idParametro INT NOT NULL,
    nmParametro VARCHAR(100) NOT NULL,
    dsParametro VARCHAR(255) NULL,
    vlBoolean BIT NULL,
    vlInteger INT NULL,
    vlTexto VARCHAR(500) NULL,
    CONSTRAINT PK_cntParametro PRIMARY KEY (idParametro),
    CONSTRAINT UQ_cntParametro_nmParametro UNIQUE (nmParametro)
);
GO
