-- Dependants of a plan contract, with their own residence address. flAdicional marks a dependant
-- beyond those the plan includes (billed as an additional dependant).
CREATE TABLE dbo.cntDependente (
    idContrato INT NOT NULL,
    idPessoa INT NOT NULL,
    flAdicional BIT NOT NULL DEFAULT 0,
    idLogradouroReside INT NULL,
    nnEnderecoReside VARCHAR(10) NULL,
    dsComplementoReside VARCHAR(60) NULL,
    dsPontoRefReside VARCHAR(100) NULL,
    CONSTRAINT PK_cntDependente PRIMARY KEY (idContrato, idPessoa),
    CONSTRAINT FK_cntDependente_cntContrato FOREIGN KEY (idContrato) REFERENCES dbo.cntContrato (idContrato),
    CONSTRAINT FK_cntDependente_tbgPessoa FOREIGN KEY (idPessoa) REFERENCES dbo.tbgPessoa (idPessoa),
    CONSTRAINT FK_cntDependente_tbgLogradouro FOREIGN KEY (idLogradouroReside)
        REFERENCES dbo.tbgLogradouro (idLogradouro)
);
GO
CREATE INDEX IX_cntDependente_idPessoa ON dbo.cntDependente (idPessoa);
GO
