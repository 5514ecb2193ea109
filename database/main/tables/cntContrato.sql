-- Plan contracts of the group. idPessoa is the holder (a natural or a legal person); idCliente the
-- contract's number in the old system. idStatus: 1 active, 2 suspended, 3 cancelled. The residence
-- address (Reside) is where the holder lives, the billing address (Cobra) where invoices go.
CREATE TABLE dbo.cntContrato (
    idContrato INT IDENTITY(1,1) NOT NULL,
    cdContrato INT NOT NULL,
    idPessoa INT NOT NULL,
    idCliente INT NULL,
    idFilial INT NOT NULL,
    idStatus INT NOT NULL DEFAULT 1,
    idStatusAdimplenciaComercial INT NULL,
    dtAdesao DATETIME NOT NULL,
    idLogradouroReside INT NULL,
    nnEnderecoReside VARCHAR(10) NULL,
    dsComplementoReside VARCHAR(60) NULL,
    dsPontoRefReside VARCHAR(100) NULL,
    idLogradouroCobra INT NULL,
    nnEnderecoCobra VARCHAR(10) NULL,
    dsComplementoCobra VARCHAR(60) NULL,
    dsPontoRefCobra VARCHAR(100) NULL,
    CONSTRAINT PK_cntContrato PRIMARY KEY (idContrato),
    CONSTRAINT UQ_cntContrato_cdContrato UNIQUE (cdContrato),
    CONSTRAINT FK_cntContrato_tbgPessoa FOREIGN KEY (idPessoa) REFERENCES dbo.tbgPessoa (idPessoa),
    CONSTRAINT FK_cntContrato_tbgFilial FOREIGN KEY (idFilial) REFERENCES dbo.tbgFilial (idFilial),
    CONSTRAINT FK_cntContrato_LogradouroReside FOREIGN KEY (idLogradouroReside)
        REFERENCES dbo.tbgLogradouro (idLogradouro),
    CONSTRAINT FK_cntContrato_LogradouroCobra FOREIGN KEY (idLogradouroCobra)
        REFERENCES dbo.tbgLogradouro (idLogradouro)
);
GO
CREATE INDEX IX_cntContrato_idPessoa ON dbo.cntContrato (idPessoa);
GO
CREATE INDEX IX_cntContrato_idCliente ON dbo.cntContrato (idCliente);
GO
