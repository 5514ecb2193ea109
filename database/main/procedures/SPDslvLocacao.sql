-- Deletes a rental with no money received: its invoices are flagged deleted and unlinked, an open
-- rental gives its item back through a reversing movement, its notes and history lines go, and the row
-- is kept in slvLocacaoExcluida with the login and the time. Exclusion requests keep their rows.
-- @Retorno: 1 done; -1 (nothing written) for a missing rental or one with a live invoice paid above 0.
CREATE PROCEDURE dbo.SPDslvLocacao
    @idLocacao INT = NULL,
    @nmLoginConectado VARCHAR(50) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    DECLARE @idMovimento INT;
    DECLARE @idItemLocal INT;
    DECLARE @aberta INT;

    BEGIN TRY
        BEGIN TRAN;

        SELECT @idMovimento = L.idMovimento, @aberta = CASE WHEN L.dtDevolucao IS NULL THEN 1 ELSE 0 END
        FROM dbo.slvLocacao L WITH (UPDLOCK, HOLDLOCK) WHERE L.idLocacao = @idLocacao;

        IF NOT EXISTS (SELECT 1 FROM dbo.slvLocacao L WHERE L.idLocacao = @idLocacao)
           OR EXISTS (SELECT 1 FROM dbo.slvFaturaLocacao FL
                      INNER JOIN dbo.cntFatura F WITH (UPDLOCK, HOLDLOCK) ON F.idFatura = FL.idFatura
                      WHERE FL.idLocacao = @idLocacao AND F.flExcluida = 0 AND F.vlPago > 0)
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        UPDATE dbo.cntFatura SET flExcluida = 1
        WHERE flExcluida = 0
          AND idFatura IN (SELECT FL.idFatura FROM dbo.slvFaturaLocacao FL WHERE FL.idLocacao = @idLocacao);
        DELETE FROM dbo.slvFaturaLocacao WHERE idLocacao = @idLocacao;

        IF @aberta = 1
        BEGIN
            SELECT @idItemLocal = M.idItemLocal FROM dbo.estMovimento M WHERE M.idMovimento = @idMovimento;
            INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, idUsuario)
            SELECT M.idItemLocal, 2, M.qtMovimento, M.vlMovimento, GETDATE(), U.idPessoa
            FROM dbo.estMovimento M
            LEFT JOIN dbo.segUsuario U ON U.nmLogin = @nmLoginConectado
            WHERE M.idMovimento = @idMovimento;
            UPDATE dbo.estItemLocal
            SET qtAtual = qtAtual + (SELECT M.qtMovimento FROM dbo.estMovimento M WHERE M.idMovimento = @idMovimento)
            WHERE idItemLocal = @idItemLocal;
        END

        DELETE FROM dbo.slvHistoricoCobranca WHERE idLocacao = @idLocacao;
        DELETE FROM dbo.slvHistorico WHERE idLocacao = @idLocacao;
        -- Notification readings are the contract's record: they stay, no longer naming the rental.
        UPDATE dbo.cntHistoricoNotificacao SET idLocacao = NULL WHERE idLocacao = @idLocacao;

        INSERT INTO dbo.slvLocacaoExcluida (idLocacao, cdLocacao, idContrato, idFilial, idMovimento, dtLocacao,
                                            dtValidade, dtPrevisaoDevolucao, dtDevolucao, nmPessoaDevolve,
                                            vlCobrado, idPessoaSolicitante, idLogradouroSolicitante,
                                            nnEnderecoSolicitante, dsComplementoEndSolicitante,
                                            dsPontoRefEndSolicitante, cpfSolicitante, rgSolicitante,
                                            cdTelefoneSolicitante, dsEmailSolicitante, dsFoneSMSSolicitante,
                                            dtNascimentoSolicitante, idPessoaUtiliza, qtdRenovacoes, dsObs,
                                            flSegundaLocacao, Bonificacao, nnEnderecoTitular, idReserva,
                                            nmUsuarioConectado, idUsuario, nmLoginExclusao, dtExclusao)
        SELECT L.idLocacao, L.cdLocacao, L.idContrato, L.idFilial, L.idMovimento, L.dtLocacao, L.dtValidade,
               L.dtPrevisaoDevolucao, L.dtDevolucao, L.nmPessoaDevolve, L.vlCobrado, L.idPessoaSolicitante,
               L.idLogradouroSolicitante, L.nnEnderecoSolicitante, L.dsComplementoEndSolicitante,
               L.dsPontoRefEndSolicitante, L.cpfSolicitante, L.rgSolicitante, L.cdTelefoneSolicitante,
               L.dsEmailSolicitante, L.dsFoneSMSSolicitante, L.dtNascimentoSolicitante, L.idPessoaUtiliza,
               L.qtdRenovacoes, L.dsObs, L.flSegundaLocacao, L.Bonificacao, L.nnEnderecoTitular, L.idReserva,
               L.nmUsuarioConectado, L.idUsuario, @nmLoginConectado, GETDATE()
        FROM dbo.slvLocacao L WHERE L.idLocacao = @idLocacao;
        DELETE FROM dbo.slvLocacao WHERE idLocacao = @idLocacao;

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
