-- Working-hours rules: per weekday a flag and the start and end as 'hh:mm' texts.
CREATE TABLE dbo.tbgHorarioDeTrabalho (
    idHorarioDeTrabalho INT IDENTITY(1,1) NOT NULL,
    nmHorarioDeTrabalho VARCHAR(60) NOT NULL,
    flDomingo BIT NOT NULL DEFAULT 0,
    flSegunda BIT NOT NULL DEFAULT 0,
    flTerca BIT NOT NULL DEFAULT 0,
    flQuarta BIT NOT NULL DEFAULT 0,
    flQuinta BIT NOT NULL DEFAULT 0,
    flSexta BIT NOT NULL DEFAULT 0,
    flSabado BIT NOT NULL DEFAULT 0,
    dsHoraIniDomingo CHAR(5) NULL,
    dsHoraFimDomingo CHAR(5) NULL,
    dsHoraIniSegunda CHAR(5) NULL,
    dsHoraFimSegunda CHAR(5) NULL,
    dsHoraIniTerca CHAR(5) NULL,
    dsHoraFimTerca CHAR(5) NULL,
    dsHoraIniQuarta CHAR(5) NULL,
    dsHoraFimQuarta CHAR(5) NULL,
    dsHoraIniQuinta CHAR(5) NULL,
    dsHoraFimQuinta CHAR(5) NULL,
    dsHoraIniSexta CHAR(5) NULL,
    dsHoraFimSexta CHAR(5) NULL,
    dsHoraIniSabado CHAR(5) NULL,
    dsHoraFimSabado CHAR(5) NULL,
    CONSTRAINT PK_tbgHorarioDeTrabalho PRIMARY KEY (idHorarioDeTrabalho)
);
GO
