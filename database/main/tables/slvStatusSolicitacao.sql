-- Statuses of an exclusion request: 1 while it waits for a manager, 2 once attended.
CREATE TABLE dbo.slvStatusSolicitacao (
    idStatus INT NOT NULL,
    nmStatus VARCHAR(50) NOT NULL,
    CONSTRAINT PK_slvStatusSolicitacao PRIMARY KEY (idStatus)
);
GO
