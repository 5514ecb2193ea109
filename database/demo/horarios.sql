-- Demo working-hours rule: weekdays 08:00 to 18:00, Saturdays 08:00 to 12:00.
INSERT INTO dbo.tbgHorarioDeTrabalho (nmHorarioDeTrabalho,
    flDomingo, flSegunda, flTerca, flQuarta, flQuinta, flSexta, flSabado,
    dsHoraIniSegunda, dsHoraFimSegunda, dsHoraIniTerca, dsHoraFimTerca, dsHoraIniQuarta, dsHoraFimQuarta,
    dsHoraIniQuinta, dsHoraFimQuinta, dsHoraIniSexta, dsHoraFimSexta, dsHoraIniSabado, dsHoraFimSabado)
VALUES ('COMERCIAL - SEGUNDA A SÁBADO', 0, 1, 1, 1, 1, 1, 1,
    '08:00', '18:00', '08:00', '18:00', '08:00', '18:00',
    '08:00', '18:00', '08:00', '18:00', '08:00', '12:00');
GO
