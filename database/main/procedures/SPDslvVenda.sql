-- Deletes a sale that has no paid invoice: its open invoices are flagged deleted, the units go back to
-- the item's place, and the sale and its stock movement are removed. A cancelled sale is refused: its
-- item stayed with the buyer, and the sale keeps the record of its cancellation.
-- @Retorno: 1 done, -1 refused or failed (also returned); refusals are reported only through @Retorno.
CREATE PROCEDURE dbo.SPDslvVenda
    @idVenda INT = NULL,
    @nmLoginConectado VARCHAR(50) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    DECLARE @idMovimento INT;

    BEGIN TRY
        BEGIN TRAN;

        SELECT @idMovimento = V.idMovimento FROM dbo.slvVenda V WITH (UPDLOCK, HOLDLOCK) WHERE V.idVenda = @idVenda;

        IF NOT EXISTS (SELECT 1 FROM dbo.slvVenda V WHERE V.idVenda = @idVenda AND V.flCancelada = 0)
           OR EXISTS (SELECT 1 FROM dbo.slvFaturaVenda FV
                      INNER JOIN dbo.cntFatura F WITH (UPDLOCK, HOLDLOCK) ON F.idFatura = FV.idFatura
                      WHERE FV.idVenda = @idVenda AND F.flExcluida = 0 AND F.vlPago > 0)
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            RETURN @Retorno;
        END

        UPDATE dbo.cntFatura SET flExcluida = 1
        WHERE flExcluida = 0 AND dtPago IS NULL
          AND idFatura IN (SELECT FV.idFatura FROM dbo.slvFaturaVenda FV WHERE FV.idVenda = @idVenda);

        UPDATE dbo.estItemLocal
        SET qtAtual = qtAtual + (SELECT M.qtMovimento FROM dbo.estMovimento M WHERE M.idMovimento = @idMovimento)
        WHERE idItemLocal = (SELECT M.idItemLocal FROM dbo.estMovimento M WHERE M.idMovimento = @idMovimento);

        DELETE FROM dbo.slvVenda WHERE idVenda = @idVenda;
        DELETE FROM dbo.estMovimento WHERE idMovimento = @idMovimento;

        COMMIT TRAN;
        SET @Retorno = 1;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRAN;
        SET @Retorno = -1;
        THROW;
    END CATCH

    RETURN @Retorno;
END
GO
