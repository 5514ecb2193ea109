-- Rentals of an asset-tagged item to a person of a plan contract. cdLocacao is the rental's number,
-- given in sequence on insert; idMovimento the stock movement that took the item out. dtDevolucao
-- stays Null while the rental is open. qtdRenovacoes is Null until the first renewal; Bonificacao the
-- plan's bonus months at the time of the rental; flSegundaLocacao marks a rental released above the
-- limit. The requester's data are those typed at the rental, not the person's.
CREATE TABLE dbo.slvLocacao (
    idLocacao INT IDENTITY(1,1) NOT NULL,
    cdLocacao INT NOT NULL,
    idContrato INT NOT NULL,
    idFilial INT NOT NULL,
    idMovimento INT NOT NULL,
    dtLocacao DATETIME NOT NULL,
    dtValidade DATETIME NULL,
    dtPrevisaoDevolucao DATETIME NULL,
    dtDevolucao DATETIME NULL,
    nmPessoaDevolve VARCHAR(150) NULL,
    vlCobrado DECIMAL(18,2) NULL,
    idPessoaSolicitante INT NOT NULL,
    idLogradouroSolicitante INT NULL,
    nnEnderecoSolicitante VARCHAR(5) NULL,
    dsComplementoEndSolicitante VARCHAR(100) NULL,
    dsPontoRefEndSolicitante VARCHAR(80) NULL,
    cpfSolicitante VARCHAR(11) NULL,
    rgSolicitante VARCHAR(20) NULL,
    cdTelefoneSolicitante VARCHAR(200) NULL,
    dsEmailSolicitante VARCHAR(70) NULL,
    dsFoneSMSSolicitante VARCHAR(11) NULL,
    dtNascimentoSolicitante DATETIME NULL,
    idPessoaUtiliza INT NULL,
    qtdRenovacoes INT NULL,
    dsObs VARCHAR(150) NULL,
    flSegundaLocacao BIT NULL,
    Bonificacao INT NULL,
    nnEnderecoTitular VARCHAR(5) NULL,
    idReserva INT NULL,
    nmUsuarioConectado VARCHAR(50) NULL,
    idUsuario INT NULL,
    CONSTRAINT PK_slvLocacao PRIMARY KEY (idLocacao),
    CONSTRAINT UQ_slvLocacao_cdLocacao UNIQUE (cdLocacao),
    CONSTRAINT FK_slvLocacao_cntContrato FOREIGN KEY (idContrato) REFERENCES dbo.cntContrato (idContrato),
    CONSTRAINT FK_slvLocacao_tbgFilial FOREIGN KEY (idFilial) REFERENCES dbo.tbgFilial (idFilial),
    CONSTRAINT FK_slvLocacao_estMovimento FOREIGN KEY (idMovimento) REFERENCES dbo.estMovimento (idMovimento),
    CONSTRAINT FK_slvLocacao_Solicitante FOREIGN KEY (idPessoaSolicitante) REFERENCES dbo.tbgPessoa (idPessoa),
    CONSTRAINT FK_slvLocacao_Utiliza FOREIGN KEY (idPessoaUtiliza) REFERENCES dbo.tbgPessoa (idPessoa)
);
GO
CREATE INDEX IX_slvLocacao_idMovimento ON dbo.slvLocacao (idMovimento, dtDevolucao);
GO
-- A contract's rentals with their numbers: the register's search by holder reads no rental row.
CREATE INDEX IX_slvLocacao_idContrato ON dbo.slvLocacao (idContrato, cdLocacao);
GO
CREATE INDEX IX_slvLocacao_idPessoaSolicitante ON dbo.slvLocacao (idPessoaSolicitante);
GO
-- A branch's rentals by date: the totals per branch.
CREATE INDEX IX_slvLocacao_idFilial ON dbo.slvLocacao (idFilial, dtLocacao);
GO
-- Open rentals by return forecast: the not-returned reports.
CREATE INDEX IX_slvLocacao_Abertas ON dbo.slvLocacao (dtDevolucao, dtPrevisaoDevolucao);
GO
