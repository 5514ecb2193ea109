-- Operation codes that menu items, buttons and forms carry in their Tag.
CREATE TABLE dbo.segOperacao (
    idOperacao INT IDENTITY(1,1) NOT NULL,
    cdOperacao INT NOT NULL,
    nmOperacao VARCHAR(100) NOT NULL,
    CONSTRAINT PK_segOperacao PRIMARY KEY (idOperacao),
    CONSTRAINT UQ_segOperacao_cdOperacao UNIQUE (cdOperacao)
);
GO
