-- A reservation holds no sale type, payment form or price, so none becomes a sale here.
-- @Retorno: always 0 (nothing written).
CREATE PROCEDURE dbo.SPIslvMovVendaReserva
    @idReserva INT = NULL,
    @idUsuario INT = NULL,
    @idFilial INT = NULL,
    @idVenda INT = NULL OUTPUT,
    @cdVenda INT = NULL OUTPUT,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = 0;
    SET @idVenda = NULL;
    SET @cdVenda = NULL;
    IF NOT EXISTS (SELECT 1 FROM dbo.slvReserva R WHERE R.idReserva = @idReserva)
        RETURN @Retorno;
    RETURN @Retorno;
END
GO
