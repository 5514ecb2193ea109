-- Launches @qtFaturas monthly invoices of a rental, the first due on the day of @dtVencimento and each
-- next one a calendar month later, with the reference MM/YYYY of its due date and the rental invoice
-- type. The first @Bonus of them are the plan's bonus months: settled at once, paid 0 with the whole
-- value as discount, by @idPessoaBaixa at @idFilialBaixa. All invoices or none; the last key comes back
-- in @idFatura.
-- A rental bills its first launch once: while it has a live invoice, a launch is only the invoice of its
-- latest renewal (one invoice, no bonus), once per renewal. So a second window or desk cannot bill it
-- twice.
-- @Retorno: 1 launched; -1 refused (a missing rental, no invoice asked, a negative value, invoices
-- already launched, a renewal already billed) or failed. An unexpected error is raised after the
-- rollback.
CREATE PROCEDURE dbo.spGeraFaturaLocacao
    @idFatura INT = NULL OUTPUT,
    @idLocacao INT = NULL,
    @qtFaturas INT = NULL,
    @Bonus INT = 0,
    @vlParcela DECIMAL(18,2) = NULL,
    @dtVencimento DATETIME = NULL,
    @nmLoginConectado VARCHAR(20) = NULL,
    @idFilialBaixa INT = NULL,
    @idPessoaBaixa INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;
    DECLARE @idContrato INT;
    DECLARE @nnParcela INT;
    DECLARE @dtParcela DATETIME;
    DECLARE @cdReferencia CHAR(7);
    DECLARE @dtPago DATETIME;
    DECLARE @vlPago DECIMAL(18,2);
    DECLARE @vlDesconto DECIMAL(18,2);
    DECLARE @qtdRenovacoes INT;
    DECLARE @nnRenovacao INT;

    IF ISNULL(@qtFaturas, 0) < 1 OR @vlParcela IS NULL OR @vlParcela < 0 OR @dtVencimento IS NULL
        RETURN @Retorno;

    BEGIN TRY
        BEGIN TRAN;
        SELECT @idContrato = L.idContrato, @qtdRenovacoes = ISNULL(L.qtdRenovacoes, 0)
        FROM dbo.slvLocacao L WITH (UPDLOCK, HOLDLOCK) WHERE L.idLocacao = @idLocacao;
        IF EXISTS (SELECT 1 FROM dbo.slvFaturaLocacao FL
                   INNER JOIN dbo.cntFatura F ON F.idFatura = FL.idFatura
                   WHERE FL.idLocacao = @idLocacao AND F.flExcluida = 0)
            SET @nnRenovacao = @qtdRenovacoes;
        IF @idContrato IS NULL
           OR (@nnRenovacao IS NOT NULL
               AND (@qtFaturas <> 1 OR ISNULL(@Bonus, 0) <> 0 OR @nnRenovacao < 1
                    OR EXISTS (SELECT 1 FROM dbo.slvFaturaLocacao FL
                               WHERE FL.idLocacao = @idLocacao AND FL.nnRenovacao = @nnRenovacao)))
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        SET @nnParcela = 0;
        WHILE @nnParcela < @qtFaturas
        BEGIN
            SET @dtParcela = DATEADD(MONTH, @nnParcela, CAST(CAST(@dtVencimento AS DATE) AS DATETIME));
            SET @cdReferencia = RIGHT('0' + CAST(MONTH(@dtParcela) AS VARCHAR(2)), 2) + '/'
                                + CAST(YEAR(@dtParcela) AS VARCHAR(4));
            IF @nnParcela < ISNULL(@Bonus, 0)
            BEGIN
                SET @dtPago = GETDATE();
                SET @vlPago = 0;
                SET @vlDesconto = @vlParcela;
            END
            ELSE
            BEGIN
                SET @dtPago = NULL;
                SET @vlPago = NULL;
                SET @vlDesconto = 0;
            END

            INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago,
                                       flPlano, idPessoaBaixa, idFilialBaixa, idTipoFatura, flExporta, flExcluida)
            VALUES (@idContrato, @cdReferencia, @dtParcela, @dtPago, @vlParcela, @vlDesconto, @vlPago, 0,
                    CASE WHEN @dtPago IS NULL THEN NULL ELSE @idPessoaBaixa END,
                    CASE WHEN @dtPago IS NULL THEN NULL ELSE @idFilialBaixa END, 2, 0, 0);
            SET @idFatura = SCOPE_IDENTITY();

            INSERT INTO dbo.slvFaturaLocacao (idLocacao, idFatura, nnRenovacao)
            VALUES (@idLocacao, @idFatura, @nnRenovacao);
            SET @nnParcela = @nnParcela + 1;
        END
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
