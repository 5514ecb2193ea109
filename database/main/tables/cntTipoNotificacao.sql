-- Kinds of contract notification. flSolvena marks the kinds of the care-equipment module.
CREATE TABLE dbo.cntTipoNotificacao (
    idTipo INT NOT NULL,
    dsTipo VARCHAR(60) NOT NULL,
    flSolvena BIT NOT NULL DEFAULT 0,
    CONSTRAINT PK_cntTipoNotificacao PRIMARY KEY (idTipo)
);
GO
