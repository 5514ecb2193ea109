-- Launches the invoices of a sale: with @comEntrada a down payment of @vlEntrada due on the day of
-- @dtVencimento and then @qtFaturas monthly invoices of @vlParcela from a month later; without it the
-- monthly invoices start on that day. Each gets the reference MM/YYYY of its due date and the sale
-- invoice type; the sale keeps the payment form, the amount charged, its value before the discount and
-- its number of invoices. All or nothing; the last key comes back in @idFatura.
-- @Retorno: 1 launched; 0 refused (a missing or cancelled sale, one that has a non-deleted invoice, no
-- invoice asked, a negative value). An unexpected error is raised after the rollback.
CREATE PROCEDURE dbo.spGeraFaturaVendaSolvena
    @idFatura INT = NULL OUTPUT,
    @idVenda INT = NULL,
    @qtFaturas INT = NULL,
    @vlParcela DECIMAL(18,2) = NULL,
    @vlEntrada DECIMAL(18,2) = 0,
    @dtVencimento DATETIME = NULL,
    @nmLoginConectado VARCHAR(20) = NULL,
    @comEntrada BIT = 0,
    @idFormaPagamento INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = 0;
    DECLARE @idContrato INT;
    DECLARE @flCancelada BIT;
    DECLARE @nnParcela INT;
    DECLARE @nnPrimeira INT;
    DECLARE @dtParcela DATETIME;
    DECLARE @vlFatura DECIMAL(18,2);
    DECLARE @cdReferencia CHAR(7);

    IF ISNULL(@comEntrada, 0) = 0
        SET @vlEntrada = 0;
    IF ISNULL(@qtFaturas, 0) < 1 OR @vlParcela IS NULL OR @vlParcela < 0 OR @vlEntrada < 0
       OR @dtVencimento IS NULL
        RETURN @Retorno;

    BEGIN TRY
        BEGIN TRAN;
        SELECT @idContrato = V.idContrato, @flCancelada = V.flCancelada
        FROM dbo.slvVenda V WITH (UPDLOCK, HOLDLOCK) WHERE V.idVenda = @idVenda;
        IF @flCancelada IS NULL OR @flCancelada = 1
           OR EXISTS (SELECT 1 FROM dbo.slvFaturaVenda FV
                      INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura
                      WHERE FV.idVenda = @idVenda AND F.flExcluida = 0)
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            RETURN @Retorno;
        END

        SET @nnPrimeira = CASE WHEN ISNULL(@comEntrada, 0) = 1 THEN -1 ELSE 0 END;
        SET @nnParcela = @nnPrimeira;
        WHILE @nnParcela < @qtFaturas
        BEGIN
            SET @dtParcela = DATEADD(MONTH, @nnParcela - @nnPrimeira, CAST(CAST(@dtVencimento AS DATE) AS DATETIME));
            SET @vlFatura = CASE WHEN @nnParcela < 0 THEN @vlEntrada ELSE @vlParcela END;
            SET @cdReferencia = RIGHT('0' + CAST(MONTH(@dtParcela) AS VARCHAR(2)), 2) + '/'
                                + CAST(YEAR(@dtParcela) AS VARCHAR(4));
            INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, vlDesconto, flPlano,
                                       idTipoFatura, flExporta, flExcluida)
            VALUES (@idContrato, @cdReferencia, @dtParcela, @vlFatura, 0, 0, 3, 0, 0);
            SET @idFatura = SCOPE_IDENTITY();
            INSERT INTO dbo.slvFaturaVenda (idVenda, idFatura) VALUES (@idVenda, @idFatura);
            SET @nnParcela = @nnParcela + 1;
        END

        UPDATE dbo.slvVenda
        SET vlCobrado = @vlEntrada + @vlParcela * @qtFaturas,
            vlTotal = vlItem * ISNULL((SELECT M.qtMovimento FROM dbo.estMovimento M
                                       WHERE M.idMovimento = slvVenda.idMovimento), 1),
            qtParcelas = @qtFaturas,
            idFormaPagamento = ISNULL(@idFormaPagamento, idFormaPagamento)
        WHERE idVenda = @idVenda;
        COMMIT TRAN;
        SET @Retorno = 1;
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
