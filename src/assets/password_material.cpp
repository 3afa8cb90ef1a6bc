// The archives' password material and the substitution table the passwords
// are derived through. The game and the archive builder both use this file,
// so every member is sealed with the password the game derives for it.
//
// This keeps casual eyes out of the archives; it is not a security boundary.
#include "assets/passwords.hpp"

namespace osk {

// Built on the first call and not changed afterwards, so the references `hash_material` returns
// into it stay good for the rest of the run. The rows are searched from the top and the first
// equal key wins: a repeated key further down would have no effect.
const std::vector<std::pair<std::string, std::vector<uint64_t>>>& hashes() {
    // Both the values and their order shape the password. Each integer gives 16 octal digits,
    // which `make_hash` turns into 8 characters and `load_hash` into 4, so a row of ten comes to
    // 40. A value has to stay below 2^48, or it takes more than 16 digits and moves those of the
    // integers after it. No digit pair may pass octal 75, the last place of the alphabet.
    static const std::vector<std::pair<std::string, std::vector<uint64_t>>> table = {
        {"source",
         {131440842102525ull, 215001642010422ull, 104987098318836ull, 131163913442300ull, 87284284376253ull,
          82947473896630ull, 175490054448116ull, 3951214175414ull, 197723058849788ull, 43187859312824ull}},
        {"animation",
         {100584850145532ull, 153597539206133ull, 201726936177780ull, 38829547824571ull, 17433106831223ull,
          3858965449911ull, 17258197010429ull, 78455974116599ull, 188302058294461ull, 219356717878454ull}},
        {"bgm",
         {105384401160957ull, 17406247025783ull, 114092467774460ull, 126766868055541ull, 228458851428797ull,
          113923944845943ull, 140130623914168ull, 127081478832309ull, 171073782400246ull, 131406564678908ull}},
        {"charachip",
         {153229213021307ull, 74064387598201ull, 122459021083836ull, 39263443831866ull, 3971661402744ull,
          201708712469752ull, 122443972195004ull, 104817494809467ull, 122432261408637ull, 78970327373242ull}},
        {"charaimage",
         {69904703638710ull, 12386552236471ull, 126834524271286ull, 153300137911483ull, 60937972722740ull,
          100721112873462ull, 105056888137788ull, 78787814328314ull, 78700821569721ull, 74041854498682ull}},
        {"data",
         {104980767808762ull, 43598033676790ull, 122426823006715ull, 153411836949687ull, 87521693512566ull,
          78547370861819ull, 228320345025209ull, 12869722949115ull, 60903549811516ull, 228238667012534ull}},
        {"effect",
         {193018853020724ull, 219390045049532ull, 105089166464181ull, 175529873856954ull, 175735957046772ull,
          215276512564084ull, 192996313105533ull, 61266508359290ull, 140019014276596ull, 39293477952316ull}},
        {"mapchip",
         {219158048101626ull, 202141401862844ull, 192913733284026ull, 197396553495609ull, 114033458645815ull,
          4148845316797ull, 69805986506231ull, 113871221381627ull, 122338763564277ull, 188860298660599ull}},
        {"se",
         {144641532320508ull, 197552193133244ull, 12509003635130ull, 8003493270580ull, 131136038851829ull,
          87790029851828ull, 193074745272183ull, 214778382090423ull, 193355085235704ull, 16924254109814ull}},
    };
    return table;
}

// The order of the keys is free, since `load_hash` looks them up, but a character's place in its
// entry counts: a digit from 0 to 9 picks it, so 't' with 3 gives '8'. An entry under ten
// characters would fail for the digits past its end.
const std::map<char, std::string>& substitution_table() {
    // A raw literal ends only at a parenthesis followed by a quote, so a closing parenthesis can
    // belong to the entry, as the first character for 'b' and the last for 'C'.
    static const std::map<char, std::string> table = {
        {'t', R"(yVc8?ib1a>)"}, {'Y', R"(u6>]:&T@pc)"}, {'X', R"(c<3q#Cgw&v)"}, {'R', R"(VaBK?ovMAa)"},
        {'F', R"(d[L|rBwTnZ)"}, {'p', R"(/:H9IE~>Pr)"}, {'i', R"(FMlNDd/pCX)"}, {'B', R"(kd3%@Ma[|u)"},
        {'s', R"(S:B/!W#@*H)"}, {'b', R"()BN8,Rt!sV)"}, {'n', R"(_f3[cylPA5)"}, {'Q', R"(m#]&St=jXx)"},
        {'N', R"(.s^eE}m*9z)"}, {'a', R"(+CB9s-|;!P)"}, {'C', R"(nB~fw*&He))"}, {'j', R"(i;hF&25qsK)"},
        {'d', R"(Hl2537!J]A)"}, {'z', R"(S3jVyu*q8I)"}, {'q', R"(1KF=).!^:o)"}, {'T', R"([wI>EG+,(,)"},
        {'w', R"(X.,21m~#S})"}, {'M', R"(4ky,os[n/u)"}, {'G', R"(Tt1)uWM&#t)"}, {'Z', R"(^]PDz9pGaL)"},
        {'I', R"(YrhXmTD0{%)"}, {'W', R"(+Y%Sy]8[^o)"}, {'x', R"(Dok5cSuI7A)"}, {'c', R"(?05}2jS|l*)"},
        {'k', R"(2t6M0n]4e&)"}, {'S', R"(rlxm0MtqXE)"}, {'r', R"(E3DAU]ZVPg)"}, {'D', R"(1;g^*y9/+3)"},
    };
    return table;
}

}  // namespace osk
