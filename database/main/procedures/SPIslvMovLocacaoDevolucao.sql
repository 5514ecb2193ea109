-- Records the return of a rented item: the return date and the person who brought it back, the
-- movement that puts it back at its place (type 2) and its stock back. The item is the one the rental
-- took out. The invoices stay as they are: those still open are the auditors' to delete; @Qtd, the
-- count of not-yet-due open invoices the clerk was shown, is only informative.
-- Refused (-1, nothing written): a missing or already returned rental, a return date before the day of
-- the rental or after today, an empty name.
CREATE PROCEDURE dbo.SPIslvMovLocacaoDevolucao
    @idLocacao INT = NULL,
    @cdLocacao VARCHAR(20) = NULL,
    @qtMovimento INT = 1,
    @vlMovimento DECIMAL(18,2) = NULL,
    @idItemLocal INT = NULL,
    @idUsuario INT = NULL,
    @nmLoginConectado VARCHAR(20) = NULL,
    @nmPessoaDevolve VARCHAR(150) = NULL,
    @Qtd INT = 0,
    @dtDevolucao DATETIME = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;
    DECLARE @idItemDaLocacao INT;

    IF @dtDevolucao IS NULL OR ISNULL(LTRIM(RTRIM(@nmPessoaDevolve)), '') = '' OR ISNULL(@qtMovimento, 0) <= 0
        RETURN @Retorno;

    BEGIN TRY
        BEGIN TRAN;

        SELECT @idItemDaLocacao = M.idItemLocal
        FROM dbo.slvLocacao L WITH (UPDLOCK, HOLDLOCK)
        INNER JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento
        WHERE L.idLocacao = @idLocacao AND L.dtDevolucao IS NULL
          AND CAST(@dtDevolucao AS DATE) >= CAST(L.dtLocacao AS DATE)
          AND CAST(@dtDevolucao AS DATE) <= CAST(GETDATE() AS DATE);

        IF @idItemDaLocacao IS NULL
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        UPDATE dbo.slvLocacao
        SET dtDevolucao = @dtDevolucao, nmPessoaDevolve = LTRIM(RTRIM(@nmPessoaDevolve))
        WHERE idLocacao = @idLocacao;

        INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, idUsuario)
        VALUES (@idItemDaLocacao, 2, @qtMovimento, @vlMovimento, GETDATE(), @idUsuario);

        UPDATE dbo.estItemLocal SET qtAtual = qtAtual + @qtMovimento WHERE idItemLocal = @idItemDaLocacao;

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
