-- Inserts a region; the new key comes back in @idRegiao.
-- @Retorno: 1 done, -1 refused or failed (also returned); refusals are reported only through @Retorno.
CREATE PROCEDURE dbo.SPItbgRegiao
    @idRegiao INT = NULL OUTPUT,
    @nmRegiao VARCHAR(100) = NULL,
    @flSistema BIT = 0,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    IF ISNULL(RTRIM(@nmRegiao), '') = ''
        RETURN @Retorno;

    BEGIN TRY
        BEGIN TRAN;
        INSERT INTO dbo.tbgRegiao (nmRegiao, flSistema) VALUES (@nmRegiao, ISNULL(@flSistema, 0));
        SET @idRegiao = SCOPE_IDENTITY();
        COMMIT TRAN;
        SET @Retorno = 1;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRAN;
        SET @Retorno = -1;
    END CATCH

    RETURN @Retorno;
END
GO
