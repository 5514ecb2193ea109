-- Cancels an open reservation ('ABERTA' to 'CANCELADA').
-- @Retorno: 1 done; 0 (nothing written) when it is missing or no longer open.
CREATE PROCEDURE dbo.SPUslvCancelaReserva
    @idReserva INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = 0;

    BEGIN TRY
        BEGIN TRAN;
        UPDATE dbo.slvReserva SET cdStatus = 'CANCELADA' WHERE idReserva = @idReserva AND cdStatus = 'ABERTA';
        IF @@ROWCOUNT = 1
            SET @Retorno = 1;
        COMMIT TRAN;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRAN;
        SET @Retorno = 0;
        THROW;
    END CATCH

    RETURN @Retorno;
END
GO
