#pragma once
// A consultation for the report drawer tests: a pre test (2) and pre inspiratory test (3), a post test (4)
// and post inspiratory test (5), each with one best trial, and a predicted-normal block with round numbers.
#include <memory>

#include "core/settings_record.h"
#include "core/consultation_store.h"
#include "core/ui_texts.h"
#include "predicted/gli_block.h"
#include "predicted/interpretation.h"
#include "predicted/norm_block.h"
#include "report/composition_input.h"

namespace spiro::test {

inline core::curve& best_trial(core::ses& s, int test, bool inspiratory) {
    core::test_record& t = s.test(test);
    core::curve& c = t.curve_at(1);
    t.curve_count = 1;
    (inspiratory ? t.best_ins_curve : t.best_exp_curve) = 1;
    return c;
}

struct ReportFixture {
    core::ses session;
    core::sett settings;
    core::UiTexts texts;
    predicted::NormBlock norm;
    predicted::gli_block gli;
    predicted::InterpretationLines interpretation;
    report::ReportInput input;

    ReportFixture() {
        session.last_name = "Smith";
        session.first_name = "Anna";
        session.reference = "ERS93";
        session.test_count = 5;
        session.best_pre_test = 2;
        session.best_pre_ins_test = 3;
        session.best_post_test = 4;
        session.best_post_ins_test = 5;

        core::curve& pre = best_trial(session, 2, false);
        pre.fvc = 4.0;
        pre.fev1 = 3.0;
        pre.fev1_fvc = 75;
        pre.fev3 = 3.5;
        pre.fev6 = 3.9;
        pre.fef25 = 7.0;
        pre.fef50 = 4.0;
        pre.fef75 = 1.5;
        pre.fef2575 = 3.2;
        pre.fef7585 = 0.8;
        pre.pef = 9.0;
        pre.fev1_fev6 = 76.0;
        core::curve& pre_ins = best_trial(session, 3, true);
        pre_ins.fivc = 3.8;
        pre_ins.fif50 = 5.0;
        pre_ins.pif = 6.0;
        core::curve& post = best_trial(session, 4, false);
        post.fvc = 4.2;
        post.fev1 = 3.3;
        post.fev1_fvc = 78.5;
        post.fev3 = 3.7;
        post.fev6 = 4.1;
        post.fef25 = 7.5;
        post.fef50 = 4.4;
        post.fef75 = 1.8;
        post.fef2575 = 3.6;
        post.fef7585 = 0.9;
        post.pef = 9.5;
        post.fev1_fev6 = 80.5;
        core::curve& post_ins = best_trial(session, 5, true);
        post_ins.fivc = 4.0;
        post_ins.fif50 = 5.5;
        post_ins.pif = 6.5;

        norm.fvc_pred = 5.0;
        norm.fvc_lln = 4.0;  // no upper limit: the table prints 5 + (5 - 4) = 6
        norm.fivc_pred = 5.0;
        norm.fivc_lln = 4.0;
        norm.fivc_uln = 6.5;
        norm.fev1_pred = 3.5;
        norm.fev1_lln = 3.1;
        norm.fev1_uln = 4.0;
        norm.fev3_pred = 4.0;
        norm.fev6_pred = 4.5;
        norm.fev6_lln = 3.5;
        norm.fev1fev6_pred = 80;
        norm.fev1fev6_lln = 70;
        norm.fif50_pred = 5.0;  // no set gives it; here it shows that FIF50 has no Pred or % cell
        norm.pef_pred = 0;      // a set without a PEF prediction

        for (const auto adjust : core::kStoredAdjustPercentages) settings.*adjust = 100;
        settings.adjust_fev1_fev6 = 100;
        settings.adjust_fvc = 95;
        settings.spiro_mode = 101;
        settings.show_three_best = 0;

        input.session = &session;
        input.settings = &settings;
        input.texts = &texts;
        input.norm = &norm;
        input.gli = &gli;
        input.interpretation = &interpretation;
    }
};

}  // namespace spiro::test
